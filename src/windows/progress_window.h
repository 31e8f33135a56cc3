// The progress window: the status line, the Cancel flag and the Space
// question.
#pragma once

#include <functional>
#include <string_view>

#include "platform/forms.h"
#include "platform/journal.h"

namespace removecb {

class FormManager;

class ProgressWindow final : public Form {
 public:
  ProgressWindow(FormManager& forms, Journal& journal);
  // What the Space question's Yes does: end the program at once.
  void setEndProgram(std::function<void()> end) { endProgram_ = std::move(end); }

  // Action line, repaint, object line, repaint: shown at once.
  void SetStatus(std::string_view action, std::string_view object);

  // The Cancel flag is the tag of Command1; reading or clearing it creates
  // the window, hidden, when it is not loaded yet.
  bool cancelRequested();
  void clearCancel();

  bool keyDown(const KeyEvent& key) override;
  void click(std::string_view control) override;

 private:
  std::string& flag();

  FormManager& forms_;
  Journal& journal_;
  std::function<void()> endProgram_;
};

FormDef ProgressWindowDefinition();

}  // namespace removecb
