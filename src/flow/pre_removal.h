// The first stretch of the run: the run state, the questions, the final
// confirmation, the progress window and the PKZIP programs of the
// installation directory.
#pragma once

namespace removecb {

class Program;

void PrepareAndConfirm(Program& program);

}  // namespace removecb
