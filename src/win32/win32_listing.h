// Directory searches on Win32 (FindFirstFileA): one name, or a directory's
// entries in the order of their names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"

namespace removecb {

// The attribute bits the program knows: read-only, hidden, system,
// directory, archive.
unsigned KnownAttributes(unsigned long win32Attributes);

// The entry that the exact path names, spelled as the directory holds it;
// empty, with no error, when there is none.
Err FindEntry(const std::string& path, unsigned& attributes, std::string& name);

struct ListedEntry {
  std::string name;
  unsigned attributes = 0;
};

// The entries of the directory (its path ends in a separator), without "."
// and "..", sorted by ListsBefore.
Err ListEntries(const std::string& directory, std::vector<ListedEntry>& entries);

// Names in the order of Windows Explorer's and NTFS's listings: by their
// upper-case forms, then by their bytes.
bool ListsBefore(std::string_view a, std::string_view b);

}  // namespace removecb
