// Win32's own services, before any decorator: the real Windows API under the
// window system the program is given.
#pragma once

#include <memory>

#include "platform/platform.h"

namespace removecb {

class Win32Services {
 public:
  Win32Services(WindowSystem& windows, bool instantClock);
  ~Win32Services();
  Win32Services(const Win32Services&) = delete;
  Win32Services& operator=(const Win32Services&) = delete;

  RawServices raw();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace removecb
