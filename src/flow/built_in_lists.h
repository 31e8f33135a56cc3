// The files the uninstall knows by name when the descriptor lists too few.
#pragma once

#include <array>

namespace removecb {

// Compared as text, a size matches digit for digit only, so an entry takes no leading zeros or
// separators.
struct SizedFile {
  const char* name;
  const char* size;  // bytes, as the decimal text they are compared as
};

// The length is spelled out here and in the tables below: one entry too many does not compile, but
// one too few leaves a last entry with null pointers.
inline constexpr std::array<SizedFile, 17> kPkwareFiles = {{
    {"README.DOC", "741"},      {"SHAREWAR.DOC", "573"},   {"WHATSNEW.204", "2430"},
    {"V204G.NEW", "10704"},     {"HINTS.TXT", "14109"},    {"LICENSE.DOC", "3707"},
    {"ORDER.DOC", "3304"},      {"ADDENDUM.DOC", "19361"}, {"MANUAL.DOC", "202252"},
    {"AUTHVERI.FRM", "2330"},   {"PKZIP.EXE", "42166"},    {"PKUNZIP.EXE", "29378"},
    {"PKZIPFIX.EXE", "7687"},   {"ZIP2EXE.EXE", "27319"},  {"PKUNZJR.COM", "2750"},
    {"OMBUDSMN.ASP", "591"},    {"PKZ204G.EXE", "202574"},
}};

// The tables hold bare names, so this is needed to tell which directory a file belongs to.
enum class Home { DestDir, WinDir };

struct ProductFile {
  const char* name;
  Home home;
};

// All of these belong to DestDir except the last.
inline constexpr std::array<ProductFile, 10> kProductFiles = {{
    {"READ1ST.TXT", Home::DestDir},  {"FILE_ID.DIZ", Home::DestDir}, {"LICENSE.TXT", Home::DestDir},
    {"CRAM-BOX.HLP", Home::DestDir}, {"VENDOR.DOC", Home::DestDir},  {"CRAM-BOX.ICO", Home::DestDir},
    {"REGISTER.TXT", Home::DestDir}, {"ORDER.TXT", Home::DestDir},   {"CRAM-BOX.EXE", Home::DestDir},
    {"CB-SETUP.EXE", Home::WinDir},
}};

// Only the first belongs to DestDir, the other three to WinDir.
inline constexpr std::array<ProductFile, 4> kPifFiles = {{
    {"CRAM-BOX.PIF", Home::DestDir},
    {"CB.PIF", Home::WinDir},
    {"CBVIEW.PIF", Home::WinDir},
    {"CBPKHELP.PIF", Home::WinDir},
}};

}  // namespace removecb
