// The entries of a response file: answers to message boxes and window
// events, one a line; blank lines and text after "#" are not entries.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/forms.h"

namespace removecb {

struct ResponseEntry {
  enum class Kind { Answer, Click, Key, Close, Invalid };
  int line = 0;
  std::string text;  // as written, without the comment
  Kind kind = Kind::Invalid;
  int answer = 0;              // Answer: kIdOk ... kIdNo
  std::string window, control; // window events; control for Click
  KeyEvent key;                // Key
  std::string problem;         // Invalid: what is wrong with it

  bool isWindowEvent() const { return kind == Kind::Click || kind == Kind::Key || kind == Kind::Close; }
};

ResponseEntry ParseResponseEntry(int line, std::string_view text);
std::vector<ResponseEntry> ParseResponseFile(std::string_view content);

}  // namespace removecb
