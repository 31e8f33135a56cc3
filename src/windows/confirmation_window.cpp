/*
 * Lays out the confirmation window and turns its keys and clicks into actions. Yes, by button or
 * the Y key, runs the callback given to setActions; No, by button or the N key, asks the form
 * manager to unload the form. Callbacks that are not set are skipped.
 */
#include "windows/confirmation_window.h"

#include "windows/form_manager.h"

namespace removecb {

namespace {
// The virtual-key code of a letter is its capital's ASCII code, so these match with or without
// Shift.
constexpr int kVkY = 89;
constexpr int kVkN = 78;
}  // namespace

FormDef ConfirmationWindowDefinition() {
  FormDef def{.name = "Removec1", .title = kAppTitle, .frame = FrameStyle::Sizable,
              .clientWidth = 3960, .clientHeight = 1635};
  def.icon = true;
  def.keyPreview = true;
  ControlDef title{.name = "Label1", .kind = ControlKind::Label, .text = kAppTitle,
                   .left = 120, .top = 90, .width = 2670, .height = 405};
  title.font = {.face = "MS Sans Serif", .points = 12, .bold = true};
  ControlDef question{.name = "Label2", .kind = ControlKind::Label,
                      .text = "Remove Cram-Box from your hard disk?",
                      .left = 96, .top = 576, .width = 3480, .height = 228};
  question.textColor = kBlack;
  // Measures are in twips: 930 by 315 is 62 by 21 pixels at 96 dpi.
  ControlDef yes{.name = "Command1", .kind = ControlKind::Button, .text = "&Yes",
                 .left = 840, .top = 1080, .width = 930, .height = 315};
  yes.tabIndex = 0;
  ControlDef no{.name = "Command2", .kind = ControlKind::Button, .text = "&No",
                .left = 2100, .top = 1080, .width = 960, .height = 315};
  no.tabIndex = 1;
  no.activationMark = true;
  // The order fixes each control's index, from 0 for Label1 to 3 for Command2.
  def.controls = {title, question, yes, no};
  return def;
}

ConfirmationWindow::ConfirmationWindow(FormManager& forms) : Form(ConfirmationWindowDefinition()), forms_(forms) {}

void ConfirmationWindow::created() {
  if (actions_.startUp) actions_.startUp();
}

bool ConfirmationWindow::keyDown(const KeyEvent& key) {
  if (key.code == kVkY && actions_.yes) actions_.yes();
  if (key.code == kVkN) no();
  return false;
}

void ConfirmationWindow::click(std::string_view control) {
  // Click events carry the name from the definition, so the names tested here must match those
  // given there.
  if (control == "Command1" && actions_.yes) actions_.yes();
  if (control == "Command2") no();
}

void ConfirmationWindow::unloaded() {
  if (actions_.unloaded) actions_.unloaded();
}

void ConfirmationWindow::no() { forms_.unload(*this); }

}  // namespace removecb
