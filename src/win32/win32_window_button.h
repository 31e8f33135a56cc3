// A push button of a form: a Win32 button that the form draws, so that the
// focus it shows is the program's, wherever Win32's keyboard focus is; its
// keys go to the form, like every key of the form.
#pragma once

#include <windows.h>

#include <string_view>

namespace removecb {

HWND CreatePushButton(HWND form, int id, const RECT& at, HINSTANCE instance);

// Raised, or sunk while the mouse holds it down; the text's "&" underlines
// its access key; the focused button has the dark border and the dotted
// rectangle.
void DrawPushButton(const DRAWITEMSTRUCT& item, std::string_view text, bool focused);

}  // namespace removecb
