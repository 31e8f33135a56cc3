/*
 * Turns events into lines of JSON and writes them to a stream. TranscriptJournal::record decides
 * whether an event is written and whether it needs the mark of a dry run; JsonObject then walks
 * the fields in order, and AppendValue picks the writer for the type each one holds. The helpers
 * append to one string, which goes to the stream only when the object is complete.
 */
#include "wrappers/transcript_journal.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "common/ansi.h"

namespace removecb {

namespace {

void AppendString(std::string& out, std::string_view ansi) {
  out += '"';
  for (char c : AnsiToUtf8(ansi)) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
          out += escape;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void AppendNumber(std::string& out, double value) {
  // JSON has no notation for infinity or NaN.
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  char digits[32];
  // Writes the shortest digits that read back as the same double, whatever the locale.
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, ec == std::errc() ? end : digits);
}

template <typename T, typename Append>
void AppendList(std::string& out, const std::vector<T>& items, Append append) {
  out += '[';
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += ',';
    append(items[i]);
  }
  out += ']';
}

void AppendRecord(std::string& out, const Event::Record& record) {
  out += '{';
  for (size_t i = 0; i < record.size(); ++i) {
    if (i) out += ',';
    AppendString(out, record[i].first);
    out += ':';
    AppendString(out, record[i].second);
  }
  out += '}';
}

void AppendValue(std::string& out, const Event::Value& value) {
  if (const auto* s = std::get_if<std::string>(&value)) return AppendString(out, *s);
  if (const auto* texts = std::get_if<Event::Texts>(&value))
    return AppendList(out, *texts, [&](const std::string& text) { AppendString(out, text); });
  if (const auto* records = std::get_if<Event::Records>(&value))
    return AppendList(out, *records, [&](const Event::Record& record) { AppendRecord(out, record); });
  if (const auto* i = std::get_if<long long>(&value)) {
    out += std::to_string(*i);
    return;
  }
  if (const auto* d = std::get_if<double>(&value)) return AppendNumber(out, *d);
  // Only bool may be left at this point. A type added to Event::Value needs its own branch above,
  // since std::get throws when the value holds another type.
  out += std::get<bool>(value) ? "true" : "false";
}

}  // namespace

std::string JsonObject(const Event& event) {
  std::string out = "{\"ev\":";
  AppendString(out, event.kind);
  for (const auto& [name, value] : event.fields) {
    out += ',';
    AppendString(out, name);
    out += ':';
    AppendValue(out, value);
  }
  out += '}';
  return out;
}

void TranscriptJournal::record(const Event& event) {
  if (event.note) return;
  // The mark goes on a copy because the event is const. A change that already has a "planned"
  // field is written as it is, so the name does not appear twice.
  if (dryRun_ && event.kind == "change" && !event.find("planned")) {
    Event planned = event;
    planned.add("planned", true);
    out_ << JsonObject(planned) << '\n';
  } else {
    out_ << JsonObject(event) << '\n';
  }
  // A transcript read while the program runs, or after it was killed, is
  // whole up to its last line.
  out_.flush();
}

}  // namespace removecb
