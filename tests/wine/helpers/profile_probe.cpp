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

namespace {

std::string FromHex(const std::string& hex) {
  std::string text;
  if (hex == "-") return text;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) text += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return text;
}

std::string ToHex(const std::string& text) {
  if (text.empty()) return "-";
  std::string hex;
  char pair[3];
  for (unsigned char c : text) {
    std::snprintf(pair, sizeof pair, "%02x", c);
    hex += pair;
  }
  return hex;
}

}  // namespace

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
    std::printf("%lu %s\n", n, ToHex(buffer.substr(0, buffer.find('\0'))).c_str());
  }
  return 0;
}
