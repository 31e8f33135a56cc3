// The record of an interrupted run, as the next start reads it.
#include "fuzz_input.h"
#include "program/run_record.h"

using namespace removecb;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto record = ParseRunRecord(fuzz::Text(data, size));
  if (!record) return 0;
  fuzz::Check(ParseRunRecord(FormatRunRecord(*record)) == record, "a record read back is written the same");
  return 0;
}
