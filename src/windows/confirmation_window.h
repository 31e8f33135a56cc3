// The confirmation window: the program's start-up window, with Yes and No.
#pragma once

#include <functional>

#include "platform/forms.h"

namespace removecb {

class FormManager;

inline constexpr const char* kAppTitle = "Uninstall Cram-Box";

class ConfirmationWindow final : public Form {
 public:
  struct Actions {
    std::function<void()> startUp;   // the creation handler
    std::function<void()> yes;       // the uninstall run
    std::function<void()> unloaded;  // ends the program
  };

  explicit ConfirmationWindow(FormManager& forms);
  void setActions(Actions actions) { actions_ = std::move(actions); }

  void created() override;
  bool keyDown(const KeyEvent& key) override;
  void click(std::string_view control) override;
  void unloaded() override;

 private:
  void no();

  FormManager& forms_;
  Actions actions_;
};

FormDef ConfirmationWindowDefinition();

}  // namespace removecb
