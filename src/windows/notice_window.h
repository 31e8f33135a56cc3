// The notice window shown at start-up.
#pragma once

#include "platform/forms.h"

namespace removecb {

inline constexpr const char* kProductVersion = "2.2";

class NoticeWindow final : public Form {
 public:
  NoticeWindow();
  void created() override;
};

FormDef NoticeWindowDefinition();

}  // namespace removecb
