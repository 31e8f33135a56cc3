// The registration database of a Wine prefix: HKEY_CLASSES_ROOT as Wine
// keeps it, the keys under Software\Classes in system.reg. A changed key gets
// the time stamps Wine gives it; the other keys stay byte for byte.
#pragma once

#include <chrono>
#include <functional>

#include "host/machine_config.h"
#include "host/text_file_registry.h"

namespace removecb {

class WineRegistry final : public TextFileRegistry {
 public:
  using Now = std::function<std::chrono::system_clock::time_point()>;
  // The file is read at the first call. now dates the keys changed.
  explicit WineRegistry(const MachineConfig& config, Now now = std::chrono::system_clock::now);
};

}  // namespace removecb
