/*
 * Puts one form on the screen as a Win32 window and reports the user's actions as queued events.
 * The constructor makes the window and its child controls, then update() copies the form's state
 * into them, comparing it with what was last shown. Messages reach Procedure, which finds the
 * object in the window's user data and passes them to handle(); that paints from the form or
 * pushes an event. labelBrushes_, controls_ and shownTexts_ run parallel to the definition's
 * controls, so one index serves them all. RegisterClassOnce must have run before the first window
 * is made.
 */
#include "win32/win32_window_form.h"

#include <algorithm>
#include <stdexcept>

#include "win32/win32_window_button.h"
#include "win32/win32_window_keys.h"

namespace removecb {

namespace {

constexpr const char* kClassName = "RemovecbForm";

COLORREF ToColorRef(Rgb rgb) { return RGB(rgb.r, rgb.g, rgb.b); }

// Ids count from 1, so index 0 becomes id 1; createControls numbers the push buttons the same way.
HMENU ControlId(size_t index) { return reinterpret_cast<HMENU>(static_cast<INT_PTR>(index + 1)); }

DWORD LabelStyle(Alignment alignment) {
  switch (alignment) {
    case Alignment::Left: return SS_LEFT;
    case Alignment::Center: return SS_CENTER;
    case Alignment::Right: return SS_RIGHT;
  }
  return SS_LEFT;
}

// Reads GetLastError, so it belongs directly after the failing call, before another API call can
// overwrite the code.
std::runtime_error Refused(const char* what) {
  return std::runtime_error(std::string(what) + " failed (error " + std::to_string(GetLastError()) + ")");
}

}  // namespace

void Win32FormWindow::RegisterClassOnce(HINSTANCE instance) {
  // Background, pointer and icon are each form's own, so the class has none.
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = Procedure;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = kClassName;
  // A class that is already registered counts as success, so the call may be repeated within the
  // process.
  if (!RegisterClassExA(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
    throw Refused("RegisterClassEx");
}

Win32FormWindow::Win32FormWindow(Form& form, const Win32WindowParts& parts) : form_(form), parts_(parts) {
  const FormDef& def = form.def();
  background_.reset(CreateSolidBrush(ToColorRef(def.background)));
  // Controls without a background of their own get a null entry, which keeps the index here equal
  // to the control's index.
  for (const ControlDef& c : def.controls)
    labelBrushes_.emplace_back(c.kind == ControlKind::Label && c.background ? CreateSolidBrush(ToColorRef(*c.background))
                                                                           : nullptr);
  FrameStyles styles = StylesOf(def.frame);
  const Win32WindowMetrics& metrics = *parts.metrics;
  // The form's left and top place the corner of the client area; OuterRect adds the frame around
  // it.
  RECT outer = OuterRect(def, metrics, metrics.xPixels(form.left), metrics.yPixels(form.top));
  const std::string title = def.title + parts.titleMark;
  // The object travels as the creation parameter: Procedure stores the handle in window_ during
  // WM_NCCREATE, so the return value is only tested for null.
  if (CreateWindowExA(styles.exStyle, kClassName, title.c_str(), styles.style, outer.left, outer.top,
                      outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr, parts.instance,
                      this) == nullptr)
    throw Refused("CreateWindowEx");
  if (def.icon && parts.icons.big != nullptr) {
    SendMessageA(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(parts.icons.big));
    SendMessageA(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(parts.icons.small));
  }
  try {
    createControls();
  } catch (...) {
    // The destructor does not run when a constructor throws, so the window must be destroyed here.
    // The members are still alive at this point, so messages sent meanwhile can still be handled.
    DestroyWindow(window_);
    throw;
  }
  update();
}

Win32FormWindow::~Win32FormWindow() {
  // Whatever the window is told while it goes is nobody's event.
  SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
  // The child controls go with their parent. The brushes are freed only afterwards, when the
  // members are destroyed.
  DestroyWindow(window_);
}

void Win32FormWindow::createControls() {
  const auto& defs = form_.def().controls;
  for (size_t i = 0; i < defs.size(); ++i) {
    const ControlDef& c = defs[i];
    RECT at = pixelRect(c);
    HWND control = nullptr;
    switch (c.kind) {
      case ControlKind::Label:
        // No "&" prefixes: a label may show a file name.
        control = CreateWindowExA(0, "STATIC", "", WS_CHILD | SS_NOPREFIX | LabelStyle(c.alignment), at.left,
                                  at.top, at.right - at.left, at.bottom - at.top, window_, ControlId(i),
                                  parts_.instance, nullptr);
        break;
      case ControlKind::Button:
        control = CreatePushButton(window_, static_cast<int>(i + 1), at, parts_.instance);
        break;
      case ControlKind::Line:
        break;
    }
    if (c.kind != ControlKind::Line && control == nullptr) throw Refused("CreateWindowEx of a control");
    if (control != nullptr)
      SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(parts_.fonts->font(c.font)), FALSE);
    // A line pushes a null handle and an empty text, which keeps both vectors in step with the
    // definition.
    controls_.push_back(control);
    shownTexts_.emplace_back();
  }
}

RECT Win32FormWindow::pixelRect(const ControlDef& c) const {
  const Win32WindowMetrics& m = *parts_.metrics;
  int x = m.xPixels(c.left), y = m.yPixels(c.top);
  if (c.kind != ControlKind::Line) return {x, y, x + m.xPixels(c.width), y + m.yPixels(c.height)};
  // A line's width and height hold its other end point, not a size. Pixel ends (10, 50) and (40,
  // 20) with a pen of 2 give left 8, top 18, right 42 and bottom 52, so the whole stroke lies
  // inside whichever way the line runs.
  int x2 = m.xPixels(c.width), y2 = m.yPixels(c.height), pen = c.lineWidthPixels;
  return {std::min(x, x2) - pen, std::min(y, y2) - pen, std::max(x, x2) + pen, std::max(y, y2) + pen};
}

void Win32FormWindow::update() {
  for (size_t i = 0; i < controls_.size(); ++i) {
    HWND control = controls_[i];
    if (control == nullptr) continue;
    const ControlState& state = form_.controls()[i];
    // Only changed text is sent to the control, which spares it needless redraws.
    if (state.text != shownTexts_[i]) {
      SetWindowTextA(control, state.text.c_str());
      shownTexts_[i] = state.text;
    }
    // Reads the control's own style bit, because IsWindowVisible would also say no while the form
    // itself is still hidden.
    bool shown = (GetWindowLongPtrA(control, GWL_STYLE) & WS_VISIBLE) != 0;
    if (state.visible != shown)
      ShowWindow(control, state.visible ? SW_SHOWNA : SW_HIDE);
  }
  if (form_.focus != shownFocus_) {
    // Both the control that loses the focus and the one that gains it need redrawing. An index of
    // -1 and a line's null handle are skipped: a move from -1 to 2 invalidates control 2 alone.
    for (int i : {shownFocus_, form_.focus})
      if (i >= 0 && static_cast<size_t>(i) < controls_.size() && controls_[static_cast<size_t>(i)] != nullptr)
        InvalidateRect(controls_[static_cast<size_t>(i)], nullptr, TRUE);
    shownFocus_ = form_.focus;
  }
}

void Win32FormWindow::show() {
  // The controls take the current state before the window appears, so that old texts do not flash
  // up.
  update();
  const Win32WindowMetrics& m = *parts_.metrics;
  RECT outer = OuterRect(form_.def(), m, m.xPixels(form_.left), m.yPixels(form_.top));
  // Only the position is applied here; the size stays as the constructor set it.
  SetWindowPos(window_, nullptr, outer.left, outer.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(window_, SW_SHOW);
  UpdateWindow(window_);
}

void Win32FormWindow::hide() { ShowWindow(window_, SW_HIDE); }

void Win32FormWindow::redraw(std::string_view control) {
  // Transparent labels show what lies under them: the form is drawn under
  // the control first.
  constexpr UINT kNow = RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW;
  int i = control.empty() ? -1 : form_.indexOf(control);
  // An empty name, or one the form gives a negative index for, redraws the whole window.
  if (i < 0) {
    RedrawWindow(window_, nullptr, nullptr, kNow);
    return;
  }
  RECT area = pixelRect(form_.def().controls[static_cast<size_t>(i)]);
  RedrawWindow(window_, &area, nullptr, kNow);
}

void Win32FormWindow::activate() {
  SetForegroundWindow(window_);
  SetActiveWindow(window_);
  // The focus goes to the form window and not to a button, so key messages arrive in handle().
  SetFocus(window_);
}

bool Win32FormWindow::owns(HWND window) const { return window == window_ || GetParent(window) == window_; }

int Win32FormWindow::indexOf(HWND control) const {
  // Lines are stored as null handles, so a search for null would wrongly find the first line.
  if (control == nullptr) return -1;
  auto at = std::find(controls_.begin(), controls_.end(), control);
  return at == controls_.end() ? -1 : static_cast<int>(at - controls_.begin());
}

bool Win32FormWindow::hourglassOver(HWND window) const {
  int i = indexOf(window);
  // The program's busy state and the form's own setting cover the whole window; a control's
  // setting counts only while the pointer is over that control.
  return hourglass_ || form_.def().hourglassPointer ||
         (i >= 0 && form_.def().controls[static_cast<size_t>(i)].hourglassPointer);
}

HCURSOR Win32FormWindow::cursorOver(HWND window) const {
  return LoadCursor(nullptr, hourglassOver(window) ? IDC_WAIT : IDC_ARROW);
}

void Win32FormWindow::paintLines(HDC dc) const {
  const Win32WindowMetrics& m = *parts_.metrics;
  const auto& defs = form_.def().controls;
  for (size_t i = 0; i < defs.size(); ++i) {
    const ControlDef& c = defs[i];
    // Lines have no window of their own, so their visibility is read from the form's state at each
    // painting.
    if (c.kind != ControlKind::Line || !form_.controls()[i].visible) continue;
    LOGBRUSH ink{BS_SOLID, c.lineColor ? ToColorRef(*c.lineColor) : GetSysColor(COLOR_WINDOWTEXT), 0};
    // A geometric pen takes its colour from the brush description and honours the flat end cap, so
    // a thick line stops at its end points.
    HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, static_cast<DWORD>(c.lineWidthPixels), &ink,
                            0, nullptr);
    if (pen == nullptr) continue;
    HGDIOBJ before = SelectObject(dc, pen);
    MoveToEx(dc, m.xPixels(c.left), m.yPixels(c.top), nullptr);
    LineTo(dc, m.xPixels(c.width), m.yPixels(c.height));
    // The pen has to leave the device context before it can be deleted.
    SelectObject(dc, before);
    DeleteObject(pen);
  }
}

LRESULT Win32FormWindow::labelColours(HDC dc, HWND label) {
  int i = indexOf(label);
  // Windows fills the control's background with the brush returned from here; the brush stays
  // owned by this object.
  if (i < 0) return reinterpret_cast<LRESULT>(background_.get());
  const ControlDef& c = form_.def().controls[static_cast<size_t>(i)];
  SetTextColor(dc, c.textColor ? ToColorRef(*c.textColor) : GetSysColor(COLOR_WINDOWTEXT));
  if (HBRUSH own = labelBrushes_[static_cast<size_t>(i)].get()) {
    SetBkColor(dc, ToColorRef(*c.background));
    return reinterpret_cast<LRESULT>(own);
  }
  // Without a background of its own the label fills nothing, neither behind the letters nor around
  // them, so the form's pixels stay visible. That is why redraw() erases the form under it first.
  SetBkMode(dc, TRANSPARENT);
  return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
}

void Win32FormWindow::drawButton(const DRAWITEMSTRUCT& item) const {
  int i = indexOf(item.hwndItem);
  // The caption and the focus come from the form's state, not from what the Win32 button holds.
  if (i >= 0) DrawPushButton(item, form_.controls()[static_cast<size_t>(i)].text, form_.focus == i);
}

LRESULT CALLBACK Win32FormWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Windows sends a few messages before WM_NCCREATE; they find no object and go to DefWindowProc.
  // window_ must be set before the object is stored, since handle() relies on it from this message
  // on.
  if (message == WM_NCCREATE) {
    auto* made = static_cast<Win32FormWindow*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    made->window_ = window;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(made));
  }
  auto* self = reinterpret_cast<Win32FormWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  return self != nullptr ? self->handle(message, wParam, lParam) : DefWindowProcA(window, message, wParam, lParam);
}

LRESULT Win32FormWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND: {
      RECT client;
      GetClientRect(window_, &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, background_.get());
      // A nonzero result tells Windows that the background is already erased.
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT paint;
      // BeginPaint sends WM_ERASEBKGND first when an erase is due, so the lines land on a fresh
      // background.
      HDC dc = BeginPaint(window_, &paint);
      paintLines(dc);
      EndPaint(window_, &paint);
      return 0;
    }
    case WM_CTLCOLORSTATIC:
      return labelColours(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_DRAWITEM:
      drawButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_COMMAND: {
      // Menu and accelerator commands carry a null handle here, which indexOf turns into -1.
      int i = indexOf(reinterpret_cast<HWND>(lParam));
      WORD code = HIWORD(wParam);
      // A double click is two clicks; the second comes as its own notice.
      if (i >= 0 && (code == BN_CLICKED || code == BN_DOUBLECLICKED))
        parts_.events->push({.kind = WindowEvent::Kind::Click, .form = &form_,
                             .control = form_.def().controls[static_cast<size_t>(i)].name});
      return 0;
    }
    case WM_CLOSE:
      // The window stays; whether it goes is the program's decision.
      parts_.events->push({.kind = WindowEvent::Kind::Close, .form = &form_});
      return 0;
    case WM_SETCURSOR: {
      HWND under = reinterpret_cast<HWND>(wParam);
      // The frame keeps its sizing arrows unless the program is busy.
      if (LOWORD(lParam) == HTCLIENT || hourglassOver(under)) {
        SetCursor(cursorOver(under));
        // TRUE ends the processing, so a child control under the pointer does not set its own
        // cursor afterwards.
        return TRUE;
      }
      break;
    }
    default:
      if (auto key = KeyPressOf(message, wParam, lParam)) {
        // Every key is the program's; Alt+F4 is besides the system's
        // request to close, which comes back as WM_CLOSE.
        parts_.events->push({.kind = WindowEvent::Kind::Key, .form = &form_, .key = *key});
        if (message == WM_SYSKEYDOWN && wParam == VK_F4) break;
        return 0;
      }
      // No menu mode on Alt, no characters: the keys were the program's.
      if (IsKeyboardMessage(message)) return 0;
      break;
  }
  return DefWindowProcA(window_, message, wParam, lParam);
}

}  // namespace removecb
