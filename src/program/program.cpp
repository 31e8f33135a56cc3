/*
 * Wires the windows and the recorder to the program's own Platform member.
 */
#include "program/program.h"

namespace removecb {

Program::Program(const Platform& platform)
    : os(platform), record(os.record), forms(os.windows), confirmation(forms), progress(forms, os.journal) {}

}  // namespace removecb
