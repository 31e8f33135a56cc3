#include "gui/x11_window_manager.h"

#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/Xatom.h>

#include <cstdlib>

namespace removecb {

namespace {
// The _MOTIF_WM_HINTS property: flags, functions, decorations, input mode,
// status.
constexpr long kHintFunctions = 1;
constexpr long kHintDecorations = 2;
constexpr long kFunctionMove = 4;
constexpr long kFunctionClose = 32;
constexpr long kDecorBorder = 2;
constexpr long kDecorTitle = 8;
constexpr long kDecorMenu = 16;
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

void AskForDialog(Fl_Window& window, DialogFunctions functions) {
  if (!window.shown()) return;
  const Window xid = fl_xid(&window);
  Atom type = XInternAtom(fl_display, "_NET_WM_WINDOW_TYPE", False);
  Atom dialog = XInternAtom(fl_display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
  XChangeProperty(fl_display, xid, type, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&dialog), 1);
  Atom hints = XInternAtom(fl_display, "_MOTIF_WM_HINTS", False);
  const bool close = functions == DialogFunctions::MoveAndClose;
  long value[5] = {kHintFunctions | kHintDecorations, kFunctionMove | (close ? kFunctionClose : 0),
                   kDecorBorder | kDecorTitle | (close ? kDecorMenu : 0), 0, 0};
  // FLTK maps a window as it creates it, so the hints come after the map;
  // window managers that honour them follow changes of the properties.
  XChangeProperty(fl_display, xid, hints, hints, 32, PropModeReplace, reinterpret_cast<unsigned char*>(value), 5);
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
