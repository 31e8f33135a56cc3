// What FLTK leaves to X and its window manager: whether a display can be
// opened, the frame of a fixed dialog, and bringing a window to the front
// with the keyboard focus.
#pragma once

class Fl_Window;

namespace removecb {

// True when the display named by DISPLAY accepts a connection.
bool CanOpenDisplay();
// Connects FLTK to that display; FLTK ends the process when it cannot.
void OpenDisplay();

// What the window manager may let the user do with a dialog.
enum class DialogFunctions { MoveOnly, MoveAndClose };

// Asks for a dialog: border and title bar, no minimise or maximise box
// (_NET_WM_WINDOW_TYPE_DIALOG and the Motif hints); MoveOnly asks for no
// close box or window menu either. Window managers may keep boxes: openbox
// keeps minimise for every window it frames. The window must be shown.
void AskForDialog(Fl_Window& window, DialogFunctions functions);

// Raises a shown window and asks the window manager to give it the focus.
void RaiseAndFocus(Fl_Window& window);

}  // namespace removecb
