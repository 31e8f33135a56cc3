#include "platform/window_system.h"

#include <array>

namespace removecb {

namespace {

struct ButtonSet {
  int count;
  std::array<int, 3> answers;
};

ButtonSet ButtonsOf(int style) {
  switch (style & 0xF) {
    case MB_OKCANCEL: return {2, {IDOK, IDCANCEL, 0}};
    case MB_ABORTRETRYIGNORE: return {3, {IDABORT, IDRETRY, IDIGNORE}};
    case MB_YESNOCANCEL: return {3, {IDYES, IDNO, IDCANCEL}};
    case MB_YESNO: return {2, {IDYES, IDNO, 0}};
    case 5: return {2, {IDRETRY, IDCANCEL, 0}};
    default: return {1, {IDOK, 0, 0}};
  }
}

}  // namespace

int ButtonCount(int style) { return ButtonsOf(style).count; }

int ButtonAnswer(int style, int index) {
  ButtonSet set = ButtonsOf(style);
  return index >= 0 && index < set.count ? set.answers[static_cast<size_t>(index)] : 0;
}

int DefaultButtonIndex(int style) {
  int index = (style >> 8) & 0xF;
  return index < ButtonCount(style) ? index : 0;
}

int EscapeAnswer(int style) {
  ButtonSet set = ButtonsOf(style);
  for (int i = 0; i < set.count; ++i)
    if (set.answers[static_cast<size_t>(i)] == IDCANCEL) return IDCANCEL;
  // A lone OK is closed by Escape as well.
  return set.count == 1 ? IDOK : 0;
}

std::string_view AnswerLabel(int answer) {
  switch (answer) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDABORT: return "Abort";
    case IDRETRY: return "Retry";
    case IDIGNORE: return "Ignore";
    case IDYES: return "Yes";
    case IDNO: return "No";
    default: return {};
  }
}

}  // namespace removecb
