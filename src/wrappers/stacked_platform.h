// The decorators over any platform's raw services, in one order. A dry run's
// overlays lie straight on the raw services, so that nothing below them
// changes and they meet the machine as the run left it; the decorators a
// caller adds (a test's injected faults) lie on the files above the dry run;
// observation, which reports every change to the journal, lies on top.
#pragma once

#include <functional>
#include <memory>

#include "platform/platform.h"

namespace removecb {

// Wraps the files it is given; the stack keeps what it returns.
using FilesDecorator = std::function<std::unique_ptr<FileSystem>(FileSystem& below)>;

struct StackChoices {
  bool dryRun = false;
  FilesDecorator decorateFiles;  // none: nothing between the dry run and observation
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
