// What the program and its platform report of themselves for the transcript
// and the log: one event a call, with its fields in order.
#pragma once

#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace removecb {

struct Event {
  using Value = std::variant<std::string, long long, double, bool>;
  std::string kind;  // "window", "status", "pause", "change", ...
  std::vector<std::pair<std::string, Value>> fields;

  Event& add(std::string name, Value value) {
    fields.emplace_back(std::move(name), std::move(value));
    return *this;
  }
  const Value* find(std::string_view name) const {
    for (const auto& [n, v] : fields)
      if (n == name) return &v;
    return nullptr;
  }
  std::string text(std::string_view name) const {
    const Value* v = find(name);
    return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : std::string();
  }
};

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
