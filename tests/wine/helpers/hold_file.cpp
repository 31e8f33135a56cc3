// hold_file read|exclusive PATH RELEASE: keeps PATH open, as another program
// that has the file open does, until the file RELEASE exists (two minutes at
// most): "read" reads it and shares it for reading, "exclusive" reads and
// writes it and shares it with nobody. Prints "held" once it holds it.
#include <windows.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  const std::string how = argc == 4 ? argv[1] : "";
  if (how != "read" && how != "exclusive") {
    std::fprintf(stderr, "usage: hold_file read|exclusive PATH RELEASE\n");
    return 2;
  }
  const bool exclusive = how == "exclusive";
  HANDLE file = CreateFileA(argv[2], exclusive ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ,
                            exclusive ? 0 : FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "cannot open %s: error %lu\n", argv[2], GetLastError());
    return 1;
  }
  std::printf("held\n");
  std::fflush(stdout);
  for (int waited = 0; waited < 120000 && GetFileAttributesA(argv[3]) == INVALID_FILE_ATTRIBUTES; waited += 50)
    Sleep(50);
  CloseHandle(file);
  return 0;
}
