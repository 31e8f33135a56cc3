// Error numbers and texts that the program's users know from the platform.
#pragma once

#include <string_view>

namespace removecb {

// An error raised by a platform call: 0 means success.
struct Err {
  int number = 0;
  explicit operator bool() const { return number != 0; }
  friend bool operator==(Err, Err) = default;
};

inline constexpr Err kNoError{0};
inline constexpr Err kIllegalFunctionCall{5};
inline constexpr Err kOverflow{6};
inline constexpr Err kDllLoadError{48};
inline constexpr Err kBadFileNameOrNumber{52};
inline constexpr Err kFileNotFound{53};
inline constexpr Err kDeviceIoError{57};
inline constexpr Err kFileAlreadyExists{58};
inline constexpr Err kDiskFull{61};
inline constexpr Err kBadFileName{64};
inline constexpr Err kDeviceUnavailable{68};
inline constexpr Err kPermissionDenied{70};
inline constexpr Err kDiskNotReady{71};
inline constexpr Err kPathFileAccessError{75};
inline constexpr Err kPathNotFound{76};
inline constexpr Err kDdeNoResponse{282};
inline constexpr Err kDdeWontPerform{285};
inline constexpr Err kDdeTimeout{286};

// The platform's wording for an error number; empty for 0 or an unknown number.
std::string_view ErrorText(int number);

}  // namespace removecb
