#include "gui/x11_window_manager.h"

#include <FL/Fl_Window.H>
#include <FL/x.H>

#include <cstdlib>

namespace removecb {

namespace {
// The _MOTIF_WM_HINTS property: flags, functions, decorations, input mode,
// status.
constexpr long kHintFunctions = 1;
constexpr long kHintDecorations = 2;
constexpr long kFunctionMove = 4;
constexpr long kDecorBorder = 2;
constexpr long kDecorTitle = 8;
// _NET_ACTIVE_WINDOW's source indication: a normal application.
constexpr long kSourceApplication = 1;
}  // namespace

bool CanOpenDisplay() {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') return false;
  Display* display = XOpenDisplay(name);
  if (display == nullptr) return false;
  XCloseDisplay(display);
  return true;
}

void OpenDisplay() { fl_open_display(); }

void AskForFixedDialogFrame(Fl_Window& window) {
  if (!window.shown()) return;
  Atom hints = XInternAtom(fl_display, "_MOTIF_WM_HINTS", False);
  long value[5] = {kHintFunctions | kHintDecorations, kFunctionMove, kDecorBorder | kDecorTitle, 0, 0};
  // FLTK maps a window as it creates it, so the hints come after the map;
  // window managers that honour them follow changes of the property.
  XChangeProperty(fl_display, fl_xid(&window), hints, hints, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(value), 5);
  XFlush(fl_display);
}

void RaiseAndFocus(Fl_Window& window) {
  if (!window.shown()) return;
  window.show();  // raises it
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = fl_xid(&window);
  event.xclient.message_type = XInternAtom(fl_display, "_NET_ACTIVE_WINDOW", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = kSourceApplication;
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(fl_display, RootWindow(fl_display, fl_screen), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(fl_display);
}

}  // namespace removecb
