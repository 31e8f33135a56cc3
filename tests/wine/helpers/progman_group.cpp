// progman_group NAME [TARGET,TITLE]...: makes a Program Manager group and
// its items over DDE, as the product's installer does. Exit status 0 when
// Program Manager acknowledged every command.
#include <windows.h>

#include <ddeml.h>

#include <cstdio>
#include <string>

namespace {

// DDEML requires a callback even of a client; this one has nothing to answer.
HDDEDATA CALLBACK Ignore(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) { return nullptr; }

// Taken by value because the transaction wants a writable pointer. The size sent includes the
// closing NUL, and the call waits up to ten seconds; a refusal or a timeout gives null.
bool Execute(DWORD instance, HCONV conversation, std::string command) {
  HDDEDATA result = DdeClientTransaction(reinterpret_cast<LPBYTE>(command.data()),
                                         static_cast<DWORD>(command.size() + 1), conversation, nullptr, 0,
                                         XTYP_EXECUTE, 10000, nullptr);
  if (result == nullptr) std::fprintf(stderr, "%s: DDE error 0x%x\n", command.c_str(), DdeGetLastError(instance));
  return result != nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: progman_group NAME [TARGET,TITLE]...\n");
    return 2;
  }
  DWORD instance = 0;
  if (DdeInitializeA(&instance, Ignore, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR) return 1;
  HSZ progman = DdeCreateStringHandleA(instance, "PROGMAN", CP_WINANSI);
  // Program Manager uses the same name for its service and its topic.
  HCONV conversation = DdeConnect(instance, progman, progman, nullptr);
  if (conversation == nullptr) {
    std::fprintf(stderr, "Program Manager does not answer\n");
    return 1;
  }
  bool done = Execute(instance, conversation, std::string("[CreateGroup(") + argv[1] + ")]");
  // CreateGroup comes first because AddItem puts items into the active group. An argument
  // "C:\CB\A.EXE,Title" becomes "[AddItem(C:\CB\A.EXE,Title)]", and the first refusal ends the
  // loop.
  for (int i = 2; i < argc && done; ++i) done = Execute(instance, conversation, std::string("[AddItem(") + argv[i] + ")]");
  DdeDisconnect(conversation);
  DdeFreeStringHandle(instance, progman);
  DdeUninitialize(instance);
  return done ? 0 : 1;
}
