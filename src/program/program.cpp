#include "program/program.h"

namespace removecb {

Program::Program(const Platform& platform)
    : os(platform), forms(os.windows), confirmation(forms), progress(forms, os.journal) {}

}  // namespace removecb
