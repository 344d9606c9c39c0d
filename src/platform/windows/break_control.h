// The break key's handling around a run of the command interpreter.
#pragma once

namespace platform {

/// Takes the program's break handler out of the way and ignores the break
/// key while a child runs.
void stepAsideForInterpreter();

/// Puts the program's break handler back after the child has ended.
void returnFromInterpreter();

}  // namespace platform
