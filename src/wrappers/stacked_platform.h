// The decorators over any platform's raw services, in one order. A dry run's
// overlays lie straight on the raw services, so that nothing below them
// changes and they meet the machine as the run left it; the decorators a
// caller adds (a test's injected faults) lie on the files above the dry run;
// observation, which reports every change to the journal, lies on top. An
// undo archive's keepers lie straight on the raw services too (never with a
// dry run), so that whatever is above them, nothing changes unkept.
#pragma once

#include <functional>
#include <memory>

#include "platform/platform.h"
#include "wrappers/undo_archive.h"

namespace removecb {

// Wraps the service it is given; the stack keeps what it returns.
template <typename Service>
using Decorator = std::function<std::unique_ptr<Service>(Service& below)>;
using FilesDecorator = Decorator<FileSystem>;

// What a caller adds between the dry run and observation; none: nothing.
struct ExtraDecorators {
  Decorator<FileSystem> files;
  Decorator<Kernel> kernel;
  Decorator<Registry> registry;
  Decorator<DdeClient> dde;
  Decorator<RunRecordStore> record;
};

// Where a run keeps what it changes, and where the machine's groups lie.
struct KeepChoice {
  UndoArchive* archive = nullptr;  // none: nothing kept
  GroupPlaces* groups = nullptr;
};

struct StackChoices {
  bool dryRun = false;
  ExtraDecorators decorate;
  KeepChoice keep;
};

class StackedPlatform {
 public:
  StackedPlatform(const RawServices& raw, Journal& journal, StackChoices choices);
  ~StackedPlatform();
  StackedPlatform(const StackedPlatform&) = delete;
  StackedPlatform& operator=(const StackedPlatform&) = delete;

  Platform platform();

 private:
  struct Stack;
  std::unique_ptr<Stack> stack_;
};

}  // namespace removecb
