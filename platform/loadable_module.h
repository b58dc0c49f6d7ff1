// Modules loaded while the program runs, and the program's own folder that
// they are found beside. Linux only: the Windows programs link everything.
#pragma once

#include <string>

namespace chicago {

// The folder of the running program, from the kernel (not from argv or the
// environment, which a caller could point anywhere); empty when the kernel
// does not say.
std::string ProgramFolder();

// The module at path, loaded with its symbols bound at once and kept to
// itself, or null with the dynamic loader's message in why. A path with a
// "/" is loaded from there alone.
void* LoadModule(const std::string& path, std::string& why);

// A symbol the module exports, or null.
void* ModuleSymbol(void* module, const char* name);

// Whether anything is at path (a link is followed).
bool PathExists(const std::string& path);

}  // namespace chicago
