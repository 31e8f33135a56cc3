/*
 * Works out from a message box's style bits its buttons, its default and what Escape answers. The
 * functions that take a style rest on ButtonsOf, so they agree on count and order.
 */
#include "platform/window_system.h"

#include <array>

namespace removecb {

namespace {

struct ButtonSet {
  int count;
  std::array<int, 3> answers;
};

ButtonSet ButtonsOf(int style) {
  // The low four bits choose the buttons: kMbYesNo with kMbIconQuestion is 36, and 36 & 0xF is 4.
  switch (style & 0xF) {
    case kMbOkCancel: return {2, {kIdOk, kIdCancel, 0}};
    case kMbAbortRetryIgnore: return {3, {kIdAbort, kIdRetry, kIdIgnore}};
    case kMbYesNoCancel: return {3, {kIdYes, kIdNo, kIdCancel}};
    case kMbYesNo: return {2, {kIdYes, kIdNo, 0}};
    case 5: return {2, {kIdRetry, kIdCancel, 0}};
    default: return {1, {kIdOk, 0, 0}};
  }
}

}  // namespace

int ButtonCount(int style) { return ButtonsOf(style).count; }

int ButtonAnswer(int style, int index) {
  ButtonSet set = ButtonsOf(style);
  return index >= 0 && index < set.count ? set.answers[static_cast<size_t>(index)] : 0;
}

int DefaultButtonIndex(int style) {
  // kMbDefButton2 gives 256 >> 8 = 1, the second button; on a lone OK that is out of range and
  // becomes 0.
  int index = (style >> 8) & 0xF;
  return index < ButtonCount(style) ? index : 0;
}

int EscapeAnswer(int style) {
  ButtonSet set = ButtonsOf(style);
  for (int i = 0; i < set.count; ++i)
    if (set.answers[static_cast<size_t>(i)] == kIdCancel) return kIdCancel;
  // A lone OK is closed by Escape as well.
  return set.count == 1 ? kIdOk : 0;
}

std::string_view AnswerLabel(int answer) {
  switch (answer) {
    case kIdOk: return "OK";
    case kIdCancel: return "Cancel";
    case kIdAbort: return "Abort";
    case kIdRetry: return "Retry";
    case kIdIgnore: return "Ignore";
    case kIdYes: return "Yes";
    case kIdNo: return "No";
    default: return {};
  }
}

}  // namespace removecb
