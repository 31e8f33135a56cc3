/*
 * Lays out and runs a modal message box whose icon, buttons and answers follow from its style. The
 * constructor measures text and title, sets the window's size and adds the widgets; run() then
 * shows the box and waits. Keys, button clicks and the close box all write answer_, where 0 means
 * no answer yet and keeps run() waiting. Entries of buttons_ and labels_ share the index that
 * ButtonAnswer takes, so their order must stay the same.
 */
#include "gui/message_box_dialog.h"

#include "common/ansi.h"
#include "gui/form_widgets.h"
#include "gui/key_codes.h"
#include "gui/message_box_icon.h"
#include "gui/program_icon.h"
#include "gui/window_fonts.h"
#include "gui/x11_window_manager.h"
#include "platform/window_system.h"
#include "windows/form_manager.h"

// After the program's headers: the X11 headers under fl_draw.H define None.
#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>

namespace removecb {

namespace {

// Pixel sizes of the platform's message boxes at 96 dpi.
constexpr int kMargin = 12;
constexpr int kIconSize = 32;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;
constexpr int kMinTextWidth = 60;
constexpr int kTitleBarBoxes = 110;
constexpr int kVkLeft = 37, kVkUp = 38, kVkRight = 39, kVkDown = 40;
// How long the box sleeps before it asks whether to give up.
constexpr double kWaitSeconds = 0.2;

std::string ButtonText(int answer) {
  std::string label(AnswerLabel(answer));
  return answer == kIdOk || answer == kIdCancel ? label : "&" + label;
}

struct TextSize {
  int width = 0, height = 0;
};

// Wrapped at about five eighths of the screen, as the platform does.
TextSize MeasureText(const std::string& utf8, Face face) {
  // fl_measure works in the current font, so that is set first. A width of 0 measures without
  // wrapping; text that comes out too wide is measured again with the limit as its wrap width,
  // 1200 on a screen of 1920.
  fl_font(face.font, face.pixels);
  TextSize size;
  fl_measure(utf8.c_str(), size.width, size.height, 0);
  int widest = Fl::w() * 5 / 8;
  if (size.width > widest) {
    size.width = widest;
    fl_measure(utf8.c_str(), size.width, size.height, 0);
  }
  return {std::max(size.width, kMinTextWidth), size.height};
}

}  // namespace

MessageBoxDialog::MessageBoxDialog(std::string_view text, int style, std::string_view title,
                                   const ScreenMetrics& metrics)
    : Fl_Double_Window(1, 1), style_(style) {
  const Face face = MessageBoxFace(metrics.fontPixels(0));
  const int fontPixels = face.pixels;
  std::string utf8 = AnsiToUtf8(text);
  TextSize textSize = MeasureText(utf8, face);
  bool icon = MessageBoxIcon::HasIcon(style);
  int textLeft = kMargin + (icon ? kIconSize + kMargin : 0);
  int count = ButtonCount(style);
  int buttonsWidth = count * kButtonWidth + (count - 1) * kButtonGap;
  // As on Windows, the box is wide enough for its title and the title bar's
  // boxes too.
  const std::string caption = AnsiToUtf8(title);
  fl_font(FL_HELVETICA_BOLD, metrics.fontPixels(0) + 2);
  int titleWidth = static_cast<int>(fl_width(caption.c_str())) + kTitleBarBoxes;
  // Three buttons take 3 * 75 + 2 * 6 = 237. Beside an icon, text 200 wide ends at 56 + 200 = 256,
  // past the buttons' 12 + 237 = 249, so under a short title the box is 256 + 12 = 268 wide.
  int width = std::max({textLeft + textSize.width, kMargin + buttonsWidth, titleWidth}) + kMargin;
  int textHeight = std::max(textSize.height, icon ? kIconSize : 0);
  int buttonTop = kMargin + textHeight + kMargin;
  int height = buttonTop + kButtonHeight + kMargin;
  size(width, height);
  position((Fl::w() - width) / 2, (Fl::h() - height) / 2);

  copy_label(caption.c_str());
  // Qualified because the local icon hides the member function.
  Fl_Window::icon(&ProgramIcon());
  color(ToFlColor(kLightGrey));
  callback(CloseRequested);
  // The window is the current group until end(), so widgets made up to there become its children
  // and are deleted with it.
  if (icon) new MessageBoxIcon(kMargin, kMargin, kIconSize, style);
  auto* message = new LabelWidget(textLeft, kMargin + (textHeight - textSize.height) / 2,
                                  textSize.width, textSize.height, Alignment::Left, std::nullopt);
  message->text(utf8);
  message->labelfont(face.font);
  message->labelsize(fontPixels);
  message->labelcolor(FL_BLACK);
  int left = (width - buttonsWidth) / 2;
  for (int n = 0; n < count; ++n) {
    labels_.push_back(ButtonText(ButtonAnswer(style, n)));
    auto* button = new PushButton(left + n * (kButtonWidth + kButtonGap), buttonTop,
                                  kButtonWidth, kButtonHeight);
    button->copy_label(labels_.back().c_str());
    button->labelfont(face.font);
    button->labelsize(fontPixels);
    button->color(ToFlColor(kLightGrey));
    button->callback(ButtonClicked, this);
    buttons_.push_back(button);
  }
  end();
  resizable(nullptr);
  set_modal();
  focusButton(DefaultButtonIndex(style));
}

// AskForDialog does nothing for a window not yet shown, so show() comes first. Fl::wait returns on
// an event or after kWaitSeconds, so abandon is asked again even when the user does nothing.
int MessageBoxDialog::run(const std::function<bool()>& abandon) {
  show();
  AskForDialog(*this, DialogFunctions::MoveAndClose);
  cursor(FL_CURSOR_DEFAULT);
  while (answer_ == 0 && shown() && !abandon()) Fl::wait(kWaitSeconds);
  hide();
  Fl::flush();
  return answer_;
}

// Keys are all taken here and never reach the child widgets: focus_ alone decides which button
// Return and Space press.
int MessageBoxDialog::handle(int event) {
  if (event == FL_KEYUP) return 1;
  if (event != FL_KEYBOARD && event != FL_SHORTCUT) return Fl_Double_Window::handle(event);
  KeyEvent key = CurrentKeyEvent();
  int count = static_cast<int>(buttons_.size());
  switch (key.code) {
    case kVkReturn:
    case kVkSpace:
      answer_ = ButtonAnswer(style_, focus_);
      break;
    case kVkEscape:
      answer_ = EscapeAnswer(style_);
      break;
    case kVkTab:
      // Adding count - 1 steps back without a negative remainder: with three buttons, Shift+Tab on
      // the first gives (0 + 2) % 3 = 2, the last.
      focusButton((focus_ + (key.shift ? count - 1 : 1)) % count);
      break;
    case kVkLeft:
    case kVkUp:
      focusButton((focus_ + count - 1) % count);
      break;
    case kVkRight:
    case kVkDown:
      focusButton((focus_ + 1) % count);
      break;
    default:
      pressAccessKey(key.code);
      break;
  }
  return 1;
}

void MessageBoxDialog::focusButton(int index) {
  focus_ = index;
  for (size_t n = 0; n < buttons_.size(); ++n) buttons_[n]->focused(static_cast<int>(n) == index);
  redraw();
}

// Code 0, a key the platform has no code for, matches no label. Should two labels share a key, the
// later button's answer stands.
void MessageBoxDialog::pressAccessKey(int code) {
  for (size_t n = 0; n < labels_.size(); ++n)
    if (code != 0 && AccessKey(labels_[n]) == static_cast<char>(code))
      answer_ = ButtonAnswer(style_, static_cast<int>(n));
}

void MessageBoxDialog::ButtonClicked(Fl_Widget* button, void* data) {
  auto* self = static_cast<MessageBoxDialog*>(data);
  auto at = std::find(self->buttons_.begin(), self->buttons_.end(), button);
  self->answer_ = ButtonAnswer(self->style_, static_cast<int>(at - self->buttons_.begin()));
}

void MessageBoxDialog::CloseRequested(Fl_Widget* dialog, void*) {
  // The close box answers as Escape does, and only where Escape answers.
  auto* self = static_cast<MessageBoxDialog*>(dialog);
  self->answer_ = EscapeAnswer(self->style_);
}

}  // namespace removecb
