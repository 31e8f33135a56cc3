/*
 * Shows what is being removed and gives the user two ways to stop. The Cancel button only leaves a
 * mark in its own tag, which the running work has to poll with cancelRequested() and reset with
 * clearCancel(). Space asks a question instead, and Yes calls the end-program callback directly.
 * Status and flag calls load the window when needed but do not show it.
 */
#include "windows/progress_window.h"

#include "windows/form_manager.h"
#include "windows/confirmation_window.h"

namespace removecb {

namespace {
constexpr const char* kCancelSet = "stop";
}

FormDef ProgressWindowDefinition() {
  FormDef def{.name = "RemoveC2", .title = "Uninstalling Cram-Box", .frame = FrameStyle::FixedDialog,
              .clientWidth = 5745, .clientHeight = 1050};
  def.keyPreview = true;
  ControlDef action{.name = "Label1", .kind = ControlKind::Label, .text = "Removing: ",
                    .left = 15, .top = 225, .width = 1110, .height = 225,
                    .alignment = Alignment::Right};
  action.background = kLightGrey;
  ControlDef object{.name = "Label2", .kind = ControlKind::Label, .text = "Cram-Box",
                    .left = 1125, .top = 225, .width = 4560, .height = 255};
  object.background = kLightGrey;
  ControlDef cancel{.name = "Command1", .kind = ControlKind::Button, .text = "Cancel",
                    .left = 2205, .top = 615, .width = 1125, .height = 315};
  cancel.tabIndex = 0;
  // Lets Escape press Cancel through FormManager::routeKey, which gets the key because keyDown
  // returns false for it.
  cancel.activationMark = true;
  def.controls = {action, object, cancel};
  return def;
}

ProgressWindow::ProgressWindow(FormManager& forms, Journal& journal)
    : Form(ProgressWindowDefinition()), forms_(forms), journal_(journal) {}

void ProgressWindow::SetStatus(std::string_view action, std::string_view object) {
  forms_.load(*this);
  forms_.setText(*this, "Label1", action);
  forms_.repaint(*this, "Label1");
  forms_.setText(*this, "Label2", object);
  forms_.repaint(*this, "Label2");
  journal_.record(Event{"status", {}}.add("action", std::string(action)).add("object", std::string(object)));
}

// Returns a reference into the control, so assigning to the result or clearing it changes the tag
// itself.
std::string& ProgressWindow::flag() {
  forms_.load(*this);
  return control("Command1").tag;
}

bool ProgressWindow::cancelRequested() { return flag() == kCancelSet; }

void ProgressWindow::clearCancel() { flag().clear(); }

void ProgressWindow::click(std::string_view control) {
  if (control == "Command1") flag() = kCancelSet;
}

bool ProgressWindow::keyDown(const KeyEvent& key) {
  WindowSystem& windows = forms_.windows();
  // Other keys beep but are still passed on, so Tab and Escape keep their usual effect.
  if (key.code != kVkSpace) {
    windows.beep();
    return false;
  }
  windows.setPointer(Pointer::Default);
  int answer = windows.messageBox("Cancel Uninstall?", kMbYesNo | kMbIconQuestion | kMbDefButton2, kAppTitle);
  // The callback is checked first because calling an empty std::function throws.
  if (answer == kIdYes && endProgram_) endProgram_();
  windows.setPointer(Pointer::Hourglass);
  windows.activate(*this);
  // Reporting the key as handled keeps Space from also pressing the focused Cancel button.
  return true;
}

}  // namespace removecb
