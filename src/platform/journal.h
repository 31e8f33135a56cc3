// What the program and its platform report of themselves for the transcript
// and the log: one event a call, with its fields in order.
#pragma once

#include <string>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

namespace removecb {

struct Event {
  using Texts = std::vector<std::string>;
  // A list of objects whose fields are texts: [{"path": ..., "reason": ...}].
  using Record = std::vector<std::pair<std::string, std::string>>;
  using Records = std::vector<Record>;
  using Value = std::variant<std::string, long long, double, bool, Texts, Records>;
  std::string kind;  // "window", "status", "pause", "change", ...
  std::vector<std::pair<std::string, Value>> fields;
  // What the program notes of its run for the log and the summary: no action
  // that can be observed, so the transcript leaves it out.
  bool note = false;

  // The value is made in its place: a text, a number, a flag or a list.
  template <typename T>
  Event& add(std::string name, T&& value) {
    fields.emplace_back(std::piecewise_construct, std::forward_as_tuple(std::move(name)),
                        std::forward_as_tuple(std::forward<T>(value)));
    return *this;
  }
  const Value* find(std::string_view name) const {
    for (const auto& [n, v] : fields)
      if (n == name) return &v;
    return nullptr;
  }
  std::string text(std::string_view name) const { return as<std::string>(name); }
  // The field as the type given; the type's empty value when it is absent or
  // of another type.
  template <typename T>
  T as(std::string_view name) const {
    const Value* v = find(name);
    return v && std::holds_alternative<T>(*v) ? std::get<T>(*v) : T();
  }
};

// An event that is a note of the program, not an action: see Event::note.
inline Event Note(std::string kind) {
  Event note{std::move(kind), {}};
  note.note = true;
  return note;
}

// A wait that has ended: the seconds it was to last, whether window events
// were processed in every pass, and whether it ran its time or Cancel ended it.
inline Event PauseEvent(double seconds, bool pumped, bool cancelled) {
  return Event{"pause", {}}
      .add("seconds", seconds)
      .add("pump", pumped)
      .add("ended", std::string(cancelled ? "cancel" : "time"));
}

class Journal {
 public:
  virtual ~Journal() = default;
  virtual void record(const Event& event) = 0;
};

// Keeps nothing: for a platform without a transcript.
class NullJournal final : public Journal {
 public:
  void record(const Event&) override {}
};

}  // namespace removecb
