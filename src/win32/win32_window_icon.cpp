/*
 * Finds the first icon group in the module's resources and loads it at the system's large and
 * small icon sizes; without a group both handles stay null.
 */
#include "win32/win32_window_icon.h"

#include <cstdio>
#include <string>

namespace removecb {

namespace {

// The first icon group of the module, by number or by name.
BOOL CALLBACK KeepFirst(HMODULE, LPCSTR, LPSTR name, LONG_PTR found) {
  auto* first = reinterpret_cast<std::string*>(found);
  if (IS_INTRESOURCE(name)) {
    char number[16];
    // A numeric id becomes text such as "#101", which LoadImage accepts, so one string can carry
    // either kind of name.
    std::snprintf(number, sizeof number, "#%u", static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(name)));
    *first = number;
  } else {
    *first = name;
  }
  // FALSE ends the enumeration at the first group.
  return FALSE;
}

HICON LoadSized(HINSTANCE instance, const std::string& name, int sizeMetric) {
  int size = GetSystemMetrics(sizeMetric);
  return static_cast<HICON>(LoadImageA(instance, name.c_str(), IMAGE_ICON, size, size, LR_SHARED));
}

}  // namespace

ProgramIcons LoadProgramIcons(HINSTANCE instance) {
  std::string first;
  EnumResourceNamesA(instance, RT_GROUP_ICON, KeepFirst, reinterpret_cast<LONG_PTR>(&first));
  if (first.empty()) return {};
  return {LoadSized(instance, first, SM_CXICON), LoadSized(instance, first, SM_CXSMICON)};
}

}  // namespace removecb
