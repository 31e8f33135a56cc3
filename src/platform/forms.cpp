/*
 * Holds a form's run-time control states beside its definition. Both lists keep the same order, so
 * an index from indexOf fits either.
 */
#include "platform/forms.h"

#include <stdexcept>

namespace removecb {

Form::Form(FormDef def) : def_(std::move(def)) { reset(); }

void Form::reset() {
  // References taken from control() earlier are invalid after this.
  controls_.clear();
  for (const ControlDef& c : def_.controls) controls_.push_back({c.text, "", c.visible});
  focus = -1;
  int best = -1;
  for (size_t i = 0; i < def_.controls.size(); ++i) {
    int tab = def_.controls[i].tabIndex;
    // The lowest tab index wins, and on a tie the earlier control: indices 2, 0, 0 give focus 1.
    if (tab >= 0 && (best < 0 || tab < best)) {
      best = tab;
      focus = static_cast<int>(i);
    }
  }
}

int Form::indexOf(std::string_view name) const {
  for (size_t i = 0; i < def_.controls.size(); ++i)
    if (def_.controls[i].name == name) return static_cast<int>(i);
  return -1;
}

ControlState& Form::control(std::string_view name) {
  int i = indexOf(name);
  if (i < 0) throw std::out_of_range("no control " + std::string(name) + " on " + def_.name);
  return controls_[static_cast<size_t>(i)];
}

const ControlState& Form::control(std::string_view name) const {
  return const_cast<Form*>(this)->control(name);
}

}  // namespace removecb
