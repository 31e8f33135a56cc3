/*
 * Turns the key FLTK is currently handling into a virtual key code with its modifier state. Runs
 * of consecutive keys are converted by arithmetic and the rest are looked up in a table.
 */
#include "gui/key_codes.h"

#include <FL/Enumerations.H>
#include <FL/Fl.H>

#include <array>
#include <utility>

namespace removecb {

namespace {

constexpr int kVkF1 = 112;
constexpr int kVkNumpad0 = 96;

// Keys whose code is neither the character itself nor in a run.
constexpr std::array<std::pair<int, int>, 46> kNamedKeys{{
    {FL_BackSpace, 8}, {FL_Tab, kVkTab}, {FL_Enter, kVkReturn}, {FL_KP_Enter, kVkReturn},
    {FL_Pause, 19}, {FL_Caps_Lock, 20}, {FL_Escape, kVkEscape}, {' ', kVkSpace},
    {FL_Page_Up, 33}, {FL_Page_Down, 34}, {FL_End, 35}, {FL_Home, 36},
    {FL_Left, 37}, {FL_Up, 38}, {FL_Right, 39}, {FL_Down, 40},
    {FL_Print, 44}, {FL_Insert, 45}, {FL_Delete, 46}, {FL_Menu, 93},
    {FL_Shift_L, 16}, {FL_Shift_R, 16}, {FL_Control_L, 17}, {FL_Control_R, 17},
    {FL_Alt_L, 18}, {FL_Alt_R, 18}, {FL_Meta_L, 91}, {FL_Meta_R, 92},
    {FL_Num_Lock, 144}, {FL_Scroll_Lock, 145},
    {FL_KP + '*', 106}, {FL_KP + '+', 107}, {FL_KP + '-', 109}, {FL_KP + '.', 110},
    {FL_KP + '/', 111},
    {';', 186}, {'=', 187}, {',', 188}, {'-', 189}, {'.', 190}, {'/', 191},
    {'`', 192}, {'[', 219}, {'\\', 220}, {']', 221}, {'\'', 222},
}};

}  // namespace

// Letters give their upper-case code, so 'a' (97) becomes 65. Keypad 5 gives 96 + 5 = 101, and F1
// to F24 give 112 to 135. A key that fits no run and is not in the table gives 0, which
// FormWindow::handle takes as nothing to report.
int VirtualKeyCode(int fltkKey) {
  if (fltkKey >= 'a' && fltkKey <= 'z') return fltkKey - 'a' + 'A';
  if (fltkKey >= '0' && fltkKey <= '9') return fltkKey;
  if (fltkKey >= FL_KP + '0' && fltkKey <= FL_KP + '9') return kVkNumpad0 + fltkKey - FL_KP - '0';
  if (fltkKey >= FL_F + 1 && fltkKey <= FL_F + 24) return kVkF1 + fltkKey - FL_F - 1;
  for (const auto& [key, code] : kNamedKeys)
    if (key == fltkKey) return code;
  return 0;
}

KeyEvent CurrentKeyEvent() {
  // Each modifier is masked out on its own, so other bits in the state, such as Caps Lock or a
  // held mouse button, do not matter.
  int state = Fl::event_state();
  return {.code = VirtualKeyCode(Fl::event_key()),
          .shift = (state & FL_SHIFT) != 0,
          .ctrl = (state & FL_CTRL) != 0,
          .alt = (state & FL_ALT) != 0};
}

}  // namespace removecb
