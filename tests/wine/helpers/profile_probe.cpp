// profile_probe CASES: reads profile values with the real
// GetPrivateProfileStringA. CASES holds one read a line, its fields in
// hexadecimal and separated by blanks: file, section, key, fallback, and the
// buffer size in decimal. Prints for each the count returned and the
// characters before the NUL in hexadecimal ("-" for none).
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "hex_text.h"

using removecb::wine::FromHex;
using removecb::wine::Hex;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: profile_probe CASES\n");
    return 2;
  }
  std::ifstream cases(argv[1]);
  std::string line;
  while (std::getline(cases, line)) {
    std::istringstream fields(line);
    std::string file, section, key, fallback;
    int size = 0;
    fields >> file >> section >> key >> fallback >> size;
    std::string buffer(static_cast<std::size_t>(size) + 1, '\0');
    const DWORD n = GetPrivateProfileStringA(FromHex(section).c_str(), FromHex(key).c_str(),
                                             FromHex(fallback).c_str(), buffer.data(), static_cast<DWORD>(size),
                                             FromHex(file).c_str());
    std::printf("%lu %s\n", n, Hex(buffer.substr(0, buffer.find('\0'))).c_str());
  }
  return 0;
}
