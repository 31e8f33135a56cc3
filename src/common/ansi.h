// Texts in the Windows ANSI code page (1252): letter case and conversion to
// and from UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace removecb {

char ToAnsiUpper(char c);
char ToAnsiLower(char c);
std::string ToAnsiUpper(std::string_view text);
std::string ToAnsiLower(std::string_view text);
bool AnsiEqualNoCase(std::string_view a, std::string_view b);

// The Unicode character of an ANSI one, and back (none: the page lacks it).
char32_t AnsiToCodePoint(char c);
std::optional<char> CodePointToAnsi(char32_t cp);

std::string AnsiToUtf8(std::string_view ansi);
// None when the text holds a character that code page 1252 lacks.
std::optional<std::string> Utf8ToAnsi(std::string_view utf8);

}  // namespace removecb
