/*
 * Builds the Win32 services as one bundle and hands them out together through raw(). The bundle
 * owns them all except the window system, which belongs to the caller and must outlive it.
 */
#include "win32/win32_services.h"

#include "win32/win32_clock.h"
#include "win32/win32_dde.h"
#include "win32/win32_file_system.h"
#include "win32/win32_kernel.h"
#include "win32/win32_registry.h"
#include "win32/win32_version_library.h"
#include "platform/file_run_record.h"
#include "platform/windows_path.h"
#include "wrappers/instant_clock.h"

namespace removecb {

struct Win32Services::Parts {
  // Members are initialised in the order of their declaration, not of this list: realClock must
  // precede instant and clock, and kernel and files must precede record, which uses both.
  Parts(WindowSystem& drawer, bool instantClock)
      : instant(instantClock ? std::make_unique<InstantClock>(realClock) : nullptr),
        clock(instant ? static_cast<Clock&>(*instant) : realClock),
        windows(drawer),
        record(files, RecordPath(kernel)) {}

  // Beside WIN.INI: Windows has no machine directory to keep it in.
  static std::string RecordPath(Kernel& kernel) {
    std::string directory(MAX_PATH, '\0');
    // Cuts the padding to the length returned: "C:\WINDOWS" leaves 10 characters.
    directory.resize(kernel.windowsDirectory(directory, MAX_PATH));
    return InDirectory(directory, "removecb-run.journal");
  }

  Win32Clock realClock;
  std::unique_ptr<InstantClock> instant;  // only for an instant run
  Clock& clock;
  Win32Kernel kernel;
  Win32VersionLibrary version;
  Win32FileSystem files;
  Win32Registry registry;
  Win32DdeClient dde;
  WindowSystem& windows;
  FileRunRecord record;
};

Win32Services::Win32Services(WindowSystem& windows, bool instantClock)
    : parts_(std::make_unique<Parts>(windows, instantClock)) {}

Win32Services::~Win32Services() = default;

RawServices Win32Services::raw() {
  Parts& p = *parts_;
  return RawServices{p.kernel, p.version, p.files, p.registry, p.dde, p.windows, p.clock, p.record};
}

}  // namespace removecb
