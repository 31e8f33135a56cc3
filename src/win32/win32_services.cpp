#include "win32/win32_services.h"

#include "win32/win32_clock.h"
#include "win32/win32_dde.h"
#include "win32/win32_file_system.h"
#include "win32/win32_kernel.h"
#include "win32/win32_registry.h"
#include "win32/win32_version_library.h"
#include "wrappers/instant_clock.h"

namespace removecb {

struct Win32Services::Parts {
  Parts(WindowSystem& drawer, bool instantClock)
      : instant(instantClock ? std::make_unique<InstantClock>(realClock) : nullptr),
        clock(instant ? static_cast<Clock&>(*instant) : realClock),
        windows(drawer) {}

  Win32Clock realClock;
  std::unique_ptr<InstantClock> instant;  // only for an instant run
  Clock& clock;
  Win32Kernel kernel;
  Win32VersionLibrary version;
  Win32FileSystem files;
  Win32Registry registry;
  Win32DdeClient dde;
  WindowSystem& windows;
};

Win32Services::Win32Services(WindowSystem& windows, bool instantClock)
    : parts_(std::make_unique<Parts>(windows, instantClock)) {}

Win32Services::~Win32Services() = default;

RawServices Win32Services::raw() {
  Parts& p = *parts_;
  return RawServices{p.kernel, p.version, p.files, p.registry, p.dde, p.windows, p.clock};
}

}  // namespace removecb
