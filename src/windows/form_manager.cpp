/*
 * Takes forms from loading to unloading and turns the window system's events into calls on their
 * handlers. The constructor registers the manager as event target, so clicks, keys and close
 * requests arrive here, and those for a form that is not visible are dropped. A key goes to the
 * form's preview first; if that leaves it, routeKey moves the focus or presses a button. The
 * loaded flag guards each step, and loaded_ lists the forms that destroyAll must take away at the
 * end.
 */
#include "windows/form_manager.h"

#include <algorithm>

#include "common/ansi.h"

namespace removecb {

FormManager::FormManager(WindowSystem& windows) : windows_(windows) {
  windows_.setEventTarget(*this);
}

void FormManager::load(Form& form) {
  if (form.loaded) return;
  form.reset();
  // Set before created() runs, so a handler that calls back into load() returns at once instead of
  // resetting the form again.
  form.loaded = true;
  form.visible = false;
  loaded_.push_back(&form);
  windows_.load(form);
  form.created();
}

void FormManager::show(Form& form) {
  load(form);
  form.visible = true;
  windows_.show(form);
}

void FormManager::hide(Form& form) {
  if (!form.loaded) return;
  form.visible = false;
  windows_.hide(form);
}

void FormManager::unload(Form& form) {
  if (!form.loaded) return;
  // The form still counts as loaded here, so a handler that calls load() does not start it afresh.
  form.unloaded();
  // The handler may have ended the program; otherwise the form goes now.
  form.loaded = false;
  form.visible = false;
  std::erase(loaded_, &form);
  windows_.unload(form);
}

void FormManager::destroyAll() {
  // Works on a copy with loaded_ already empty, so changes to the list during the loop cannot
  // upset the iteration.
  std::vector<Form*> forms = loaded_;
  loaded_.clear();
  for (Form* form : forms) {
    form->loaded = false;
    form->visible = false;
    windows_.unload(*form);
  }
}

void FormManager::setText(Form& form, std::string_view control, std::string_view text) {
  form.control(control).text = std::string(text);
}

void FormManager::repaint(Form& form, std::string_view control) {
  if (form.loaded) windows_.repaint(form, control);
}

void FormManager::click(Form& form, std::string_view control) {
  if (!form.visible) return;
  int i = form.indexOf(control);
  if (i < 0 || !form.controls()[static_cast<size_t>(i)].visible) return;
  form.click(control);
}

void FormManager::key(Form& form, const KeyEvent& key) {
  if (!form.visible) return;
  if (form.def().keyPreview && form.keyDown(key)) return;
  routeKey(form, key);
}

void FormManager::close(Form& form) {
  // Other frames ignore the request: the progress window, a FixedDialog, stays open.
  if (form.visible && form.def().frame == FrameStyle::Sizable) unload(form);
}

void FormManager::routeKey(Form& form, const KeyEvent& key) {
  const auto& controls = form.def().controls;
  if (key.code == kVkTab) return moveFocus(form, key.shift);
  if (key.code == kVkSpace || key.code == kVkReturn) {
    if (form.focus >= 0 && controls[static_cast<size_t>(form.focus)].kind == ControlKind::Button)
      press(form, form.focus);
    return;
  }
  for (size_t i = 0; i < controls.size(); ++i) {
    const ControlDef& c = controls[i];
    if (c.kind != ControlKind::Button) continue;
    // Escape presses the first button that carries the mark; Alt with a letter is matched against
    // the button's current text, not the one in its definition.
    bool byEscape = key.code == kVkEscape && c.activationMark;
    bool byAccess = key.alt && key.code >= 'A' && key.code <= 'Z' &&
                    AccessKey(form.controls()[i].text) == static_cast<char>(key.code);
    if (byEscape || byAccess) return press(form, static_cast<int>(i));
  }
}

void FormManager::moveFocus(Form& form, bool backwards) {
  std::vector<int> order;
  const auto& controls = form.def().controls;
  for (size_t i = 0; i < controls.size(); ++i)
    if (controls[i].tabIndex >= 0 && form.controls()[i].visible) order.push_back(static_cast<int>(i));
  if (order.empty()) return;
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    return controls[static_cast<size_t>(a)].tabIndex < controls[static_cast<size_t>(b)].tabIndex;
  });
  auto at = std::find(order.begin(), order.end(), form.focus);
  long n = static_cast<long>(order.size());
  // A focus outside the order starts at the first control. Stepping back adds n - 1 to avoid a
  // negative position: with three controls, 0 becomes 2, the last.
  long pos = at == order.end() ? 0 : (at - order.begin()) + (backwards ? n - 1 : 1);
  form.focus = order[static_cast<size_t>(pos % n)];
  windows_.repaint(form);
}

void FormManager::press(Form& form, int controlIndex) {
  form.focus = controlIndex;
  form.click(form.def().controls[static_cast<size_t>(controlIndex)].name);
}

// A doubled "&" stands for itself and is skipped as a pair, so "Save && E&xit" gives 'X'. A
// trailing "&" has no letter after it and counts for nothing.
char AccessKey(std::string_view text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') { ++i; continue; }
    return ToAnsiUpper(text[i + 1]);
  }
  return 0;
}

}  // namespace removecb
