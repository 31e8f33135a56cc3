// Where a run keeps the record of how far it has come, so that a later start
// can finish a run that was interrupted. One small text a machine, kept
// outside its drives.
#pragma once

#include <string>
#include <string_view>

#include "platform/errors.h"

namespace removecb {

class RunRecordStore {
 public:
  virtual ~RunRecordStore() = default;
  // The record as last written; 53 when there is none.
  virtual Err read(std::string& text) = 0;
  // Replaces the record whole: on return it is on the disk, and whatever
  // happens it is the old record or the new one.
  virtual Err write(std::string_view text) = 0;
  // Removes the record; a record that is not there is no error.
  virtual Err erase() = 0;
};

}  // namespace removecb
