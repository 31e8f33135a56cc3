#include "ui/key_decoder.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace removecb {

namespace {

constexpr char kEsc = 0x1B;

struct Punctuation {
  char plain, shifted;
  int code;
};
// US layout: the key's code, whether or not Shift was down.
constexpr Punctuation kPunctuation[] = {
    {';', ':', 186}, {'=', '+', 187}, {',', '<', 188}, {'-', '_', 189}, {'.', '>', 190},
    {'/', '?', 191}, {'`', '~', 192}, {'[', '{', 219}, {'\\', '|', 220}, {']', '}', 221},
    {'\'', '"', 222}, {'1', '!', '1'}, {'2', '@', '2'}, {'3', '#', '3'}, {'4', '$', '4'},
    {'5', '%', '5'}, {'6', '^', '6'}, {'7', '&', '7'}, {'8', '*', '8'}, {'9', '(', '9'},
    {'0', ')', '0'},
};

// One plain byte as a key; code 0 when it is none.
KeyEvent PlainKey(unsigned char c) {
  if (c == '\r' || c == '\n') return {kVkReturn};
  if (c == '\t') return {kVkTab};
  if (c == 0x7F || c == 0x08) return {8};
  if (c == ' ') return {kVkSpace};
  if (c >= 1 && c <= 26) return {.code = 'A' + c - 1, .ctrl = true};
  if (c >= 'a' && c <= 'z') return {c - 'a' + 'A'};
  if (c >= 'A' && c <= 'Z') return {.code = c, .shift = true};
  for (const Punctuation& p : kPunctuation) {
    if (c == static_cast<unsigned char>(p.plain)) return {p.code};
    if (c == static_cast<unsigned char>(p.shifted)) return {.code = p.code, .shift = true};
  }
  return {};
}

int CursorKey(char final) {
  switch (final) {
    case 'A': return 38;  // up
    case 'B': return 40;  // down
    case 'C': return 39;  // right
    case 'D': return 37;  // left
    case 'H': return 36;  // home
    case 'F': return 35;  // end
    case 'P': return 112;  // F1 .. F4
    case 'Q': return 113;
    case 'R': return 114;
    case 'S': return 115;
    default: return 0;
  }
}

int TildeKey(int number) {
  switch (number) {
    case 1: case 7: return 36;
    case 2: return 45;
    case 3: return 46;
    case 4: case 8: return 35;
    case 5: return 33;
    case 6: return 34;
    default: break;
  }
  if (number >= 11 && number <= 15) return 112 + number - 11;  // F1 .. F5
  if (number >= 17 && number <= 21) return 117 + number - 17;  // F6 .. F10
  if (number == 23 || number == 24) return 122 + number - 23;  // F11, F12
  return 0;
}

// A CSI or SS3 sequence from its introducer; 0 bytes when it is cut off.
size_t DecodeSequence(std::string_view bytes, std::vector<KeyEvent>& keys) {
  size_t i = 2;
  while (i < bytes.size() && (static_cast<unsigned char>(bytes[i]) < 0x40 || bytes[i] > 0x7E)) ++i;
  if (i >= bytes.size()) return 0;
  std::string_view params = bytes.substr(2, i - 2);
  int code = 0;
  if (bytes[i] == '~') {
    code = TildeKey(std::atoi(std::string(params.substr(0, params.find(';'))).c_str()));
  } else {
    code = CursorKey(bytes[i]);
  }
  if (code) keys.push_back({code});
  return i + 1;  // unknown sequences are dropped whole
}

size_t Utf8Length(unsigned char c) { return c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1; }

}  // namespace

size_t DecodeKeys(std::string_view bytes, bool final, std::vector<KeyEvent>& keys) {
  size_t at = 0;
  while (at < bytes.size()) {
    std::string_view rest = bytes.substr(at);
    auto c = static_cast<unsigned char>(rest[0]);
    if (c != kEsc) {
      if (c >= 0x80) {
        // Letters beyond ASCII have no key of their own here.
        at += std::min(Utf8Length(c), rest.size());
        continue;
      }
      if (KeyEvent key = PlainKey(c); key.code) keys.push_back(key);
      ++at;
      continue;
    }
    if (rest.size() == 1) {
      if (!final) break;
      keys.push_back({kVkEscape});
      ++at;
      continue;
    }
    if (rest[1] == '[' || rest[1] == 'O') {
      size_t used = DecodeSequence(rest, keys);
      if (!used) {
        if (!final) break;
        used = rest.size();
      }
      at += used;
      continue;
    }
    // Escape before a key: the terminal's way of sending Alt with it.
    KeyEvent key = rest[1] == kEsc ? KeyEvent{kVkEscape} : PlainKey(static_cast<unsigned char>(rest[1]));
    key.alt = true;
    if (key.code) keys.push_back(key);
    at += 2;
  }
  return at;
}

}  // namespace removecb
