// One form as a Win32 top-level window: its controls where the definition
// puts them, drawn from the form's run-time state. The window procedure only
// draws and queues what the user does; the program takes the queue from its
// own frames.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/window_event_queue.h"
#include "win32/win32_window_fonts.h"
#include "win32/win32_window_icon.h"
#include "win32/win32_window_metrics.h"

namespace removecb {

struct Win32WindowParts {
  HINSTANCE instance = nullptr;
  const Win32WindowMetrics* metrics = nullptr;
  Win32WindowFonts* fonts = nullptr;
  ProgramIcons icons;
  WindowEventQueue* events = nullptr;
  std::string titleMark;  // after the title in the title bar ("Uninstalling Cram-Box - Dry run")
};

struct BrushDeleter {
  void operator()(HBRUSH brush) const { DeleteObject(brush); }
};
using Brush = std::unique_ptr<std::remove_pointer_t<HBRUSH>, BrushDeleter>;

class Win32FormWindow {
 public:
  // Made hidden; throws std::runtime_error when Win32 refuses the window.
  Win32FormWindow(Form& form, const Win32WindowParts& parts);
  ~Win32FormWindow();
  Win32FormWindow(const Win32FormWindow&) = delete;
  Win32FormWindow& operator=(const Win32FormWindow&) = delete;

  static void RegisterClassOnce(HINSTANCE instance);

  // Texts, visibility and focus from the form's run-time state.
  void update();
  // At the form's position, drawn at once.
  void show();
  void hide();
  // The whole window, or one control and what lies under it, drawn now.
  void redraw(std::string_view control);
  void activate();
  // The hourglass while the program works; some forms always show it.
  void pointer(bool hourglass) { hourglass_ = hourglass; }
  bool owns(HWND window) const;
  // The hourglass or the arrow over the window or one of its controls.
  HCURSOR cursorOver(HWND window) const;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
  void createControls();
  void paintLines(HDC dc) const;
  LRESULT labelColours(HDC dc, HWND label);
  void drawButton(const DRAWITEMSTRUCT& item) const;
  int indexOf(HWND control) const;  // -1 for none
  bool hourglassOver(HWND window) const;
  RECT pixelRect(const ControlDef& control) const;

  Form& form_;
  Win32WindowParts parts_;
  HWND window_ = nullptr;
  Brush background_;
  std::vector<Brush> labelBrushes_;  // one per control, null for none
  std::vector<HWND> controls_;        // one per control, null for lines
  std::vector<std::string> shownTexts_;
  int shownFocus_ = -1;
  bool hourglass_ = false;
};

}  // namespace removecb
