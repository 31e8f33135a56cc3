/*
 * Turns an error number into its message with a single switch that keeps no state.
 */
#include "platform/errors.h"

namespace removecb {

// Each text is a string literal, so the returned view stays valid for the whole run. A constant
// added to errors.h without a case here gets an empty text.
std::string_view ErrorText(int number) {
  switch (number) {
    case 5: return "Illegal function call";
    case 6: return "Overflow";
    case 48: return "Error in loading DLL";
    case 52: return "Bad file name or number";
    case 53: return "File not found";
    case 57: return "Device I/O error";
    case 58: return "File already exists";
    case 61: return "Disk full";
    case 64: return "Bad file name";
    case 68: return "Device unavailable";
    case 70: return "Permission denied";
    case 71: return "Disk not ready";
    case 75: return "Path/File access error";
    case 76: return "Path not found";
    case 282: return "No foreign application responded to a DDE initiate";
    case 285: return "Foreign application won't perform DDE method or operation";
    case 286: return "Timeout while waiting for DDE response";
    default: return {};
  }
}

}  // namespace removecb
