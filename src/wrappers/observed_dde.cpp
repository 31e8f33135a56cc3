#include "wrappers/observed_dde.h"

#include <string>

namespace removecb {

namespace {

const char* ResultName(Err result) {
  if (!result) return "ack";
  if (result == kDdeNoResponse) return "no-server";
  if (result == kDdeTimeout) return "timeout";
  // Whatever else went wrong, the command was not carried out.
  return "refused";
}

}  // namespace

Err ObservedDde::linkExecute(std::string_view window, std::string_view command) {
  Err result = DdeClientWrapper::linkExecute(window, command);
  journal_.record(
      Event{"dde", {}}.add("command", std::string(command)).add("result", std::string(ResultName(result))));
  return result;
}

}  // namespace removecb
