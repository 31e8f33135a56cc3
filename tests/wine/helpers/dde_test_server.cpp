// dde_test_server: a DDE server with the service and topic CBTEST, for the
// tests of the DDE client. It acknowledges "[ack]", answers "[late]" only
// after two seconds, refuses any other command, gives its "Groups" item,
// and ends at "[quit]" or after a minute.
#include <windows.h>

#include <ddeml.h>

#include <string>

namespace {

DWORD instance = 0;

std::string Command(HDDEDATA data) {
  char text[64] = {};
  DdeGetData(data, reinterpret_cast<LPBYTE>(text), sizeof text - 1, 0);
  return text;
}

HDDEDATA CALLBACK Serve(UINT type, UINT format, HCONV, HSZ topic, HSZ item, HDDEDATA data, ULONG_PTR, ULONG_PTR) {
  char text[64] = {};
  switch (type) {
    case XTYP_CONNECT:
      DdeQueryStringA(instance, topic, text, sizeof text, CP_WINANSI);
      return reinterpret_cast<HDDEDATA>(static_cast<ULONG_PTR>(std::string(text) == "CBTEST"));
    case XTYP_EXECUTE: {
      const std::string command = Command(data);
      if (command == "[quit]") PostQuitMessage(0);
      if (command == "[late]") Sleep(2000);
      const bool done = command == "[ack]" || command == "[late]" || command == "[quit]";
      return reinterpret_cast<HDDEDATA>(static_cast<ULONG_PTR>(done ? DDE_FACK : DDE_FNOTPROCESSED));
    }
    case XTYP_REQUEST: {
      if (format != CF_TEXT) return nullptr;
      static char groups[] = "Main\r\nCram-Box 2.2\r\n";
      return DdeCreateDataHandle(instance, reinterpret_cast<LPBYTE>(groups), sizeof groups, 0, item, CF_TEXT, 0);
    }
    default:
      return nullptr;
  }
}

}  // namespace

int main() {
  if (DdeInitializeA(&instance, Serve, APPCLASS_STANDARD | CBF_SKIP_ALLNOTIFICATIONS, 0) != DMLERR_NO_ERROR) return 1;
  HSZ service = DdeCreateStringHandleA(instance, "CBTEST", CP_WINANSI);
  if (!DdeNameService(instance, service, nullptr, DNS_REGISTER)) return 1;
  SetTimer(nullptr, 0, 60000, nullptr);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0 && message.message != WM_TIMER) DispatchMessageA(&message);
  DdeNameService(instance, service, nullptr, DNS_UNREGISTER);
  DdeUninitialize(instance);
  return 0;
}
