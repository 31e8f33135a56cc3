// The notice window shown at start-up.
#pragma once

#include "platform/forms.h"

namespace removecb {

inline constexpr const char* kProductVersion = "2.2";

class CopyRight final : public Form {
 public:
  CopyRight();
  void created() override;
};

FormDef CopyRightDefinition();

}  // namespace removecb
