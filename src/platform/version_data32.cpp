#include "platform/version_data32.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "common/ansi.h"

namespace removecb {

namespace {

constexpr std::string_view kRootKey16("VS_VERSION_INFO\0", 16);
constexpr std::size_t kHeader = 6;  // byte count, value length, type
constexpr std::uint16_t kTextType = 1;

std::uint16_t WordAt(std::string_view data, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(data[at]) |
                                    static_cast<unsigned char>(data[at + 1]) << 8);
}

std::size_t Aligned(std::size_t at) { return (at + 3) & ~std::size_t{3}; }

// UTF-16 code units from at up to their NUL (or end), in the ANSI code page.
std::string AnsiText(std::string_view data, std::size_t at, std::size_t end, std::size_t& after) {
  std::string ansi;
  for (; at + 1 < end; at += 2) {
    const char16_t unit = WordAt(data, at);
    if (unit == u'\0') {
      at += 2;
      break;
    }
    ansi += CodePointToAnsi(unit).value_or('?');
  }
  after = at;
  return ansi;
}

// The block at the start of data (which holds it all): the key, the value,
// then the children up to the block's byte count.
std::optional<VersionBlock> ParseBlock(std::string_view data) {
  if (data.size() < kHeader) return std::nullopt;
  const std::size_t length = WordAt(data, 0), valueLength = WordAt(data, 2);
  const bool text = WordAt(data, 4) == kTextType;
  if (length < kHeader || length > data.size()) return std::nullopt;
  data = data.substr(0, length);
  VersionBlock block;
  std::size_t at = kHeader;
  block.key = AnsiText(data, at, data.size(), at);
  at = Aligned(at);
  if (valueLength > 0) {
    // A text's length counts its UTF-16 units; some compilers count bytes,
    // so the text ends at its NUL or the block's end.
    const std::size_t valueBytes = text ? valueLength * 2 : valueLength;
    const std::size_t end = std::min(data.size(), at + valueBytes);
    if (at > end) return std::nullopt;
    if (text) {
      std::size_t ignored = 0;
      block.value = AnsiText(data, at, end, ignored) + '\0';
    } else {
      block.value = std::string(data.substr(at, end - at));
    }
    at = end;
  }
  for (at = Aligned(at); at + kHeader <= data.size(); at = Aligned(at)) {
    auto child = ParseBlock(data.substr(at));
    if (!child) return std::nullopt;
    at += WordAt(data, at);
    block.children.push_back(std::move(*child));
  }
  return block;
}

}  // namespace

bool HasVersionLayout16(std::string_view data) {
  return data.size() >= 4 + kRootKey16.size() && data.substr(4, kRootKey16.size()) == kRootKey16;
}

std::optional<VersionBlock> ParseVersionData32(std::string_view data) { return ParseBlock(data); }

std::string VersionDataInLayout16(std::string_view data) {
  if (HasVersionLayout16(data)) return std::string(data);
  auto blocks = ParseVersionData32(data);
  return blocks ? SerializeVersionData16(*blocks) : std::string();
}

}  // namespace removecb
