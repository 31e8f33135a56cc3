// hold_file PATH RELEASE: keeps PATH open for reading and writing, shared
// with nobody, as another program that has the file open does, until the
// file RELEASE exists (two minutes at most). Prints "held" once it holds it.
#include <windows.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: hold_file PATH RELEASE\n");
    return 2;
  }
  HANDLE file = CreateFileA(argv[1], GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "cannot open %s: error %lu\n", argv[1], GetLastError());
    return 1;
  }
  std::printf("held\n");
  std::fflush(stdout);
  for (int waited = 0; waited < 120000 && GetFileAttributesA(argv[2]) == INVALID_FILE_ATTRIBUTES; waited += 50)
    Sleep(50);
  CloseHandle(file);
  return 0;
}
