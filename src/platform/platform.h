// Everything the program may touch. The flow, the support routines and the
// windows use nothing else.
#pragma once

#include "platform/clock.h"
#include "platform/dde.h"
#include "platform/file_system.h"
#include "platform/journal.h"
#include "platform/kernel.h"
#include "platform/registry.h"
#include "platform/run_record.h"
#include "platform/window_system.h"

namespace removecb {

struct Platform {
  Kernel& kernel;
  VersionLibrary& version;
  FileSystem& files;
  Registry& registry;
  DdeClient& dde;
  WindowSystem& windows;
  Clock& clock;
  Journal& journal;
  RunRecordStore& record;
};

// What one platform offers before any decorator: everything but the journal.
struct RawServices {
  Kernel& kernel;
  VersionLibrary& version;
  FileSystem& files;
  Registry& registry;
  DdeClient& dde;
  WindowSystem& windows;
  Clock& clock;
  RunRecordStore& record;
};

}  // namespace removecb
