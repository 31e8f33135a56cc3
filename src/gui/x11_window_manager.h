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

// Border and title bar only; the window can be moved, nothing else (no
// window menu, minimise, maximise or close box). The window must be shown.
void AskForFixedDialogFrame(Fl_Window& window);

// Raises a shown window and asks the window manager to give it the focus.
void RaiseAndFocus(Fl_Window& window);

}  // namespace removecb
