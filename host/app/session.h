// The session that carries out vchost's command line.
//
// A session installs the host, loads every module it finds, reads the scene,
// builds its document, does what the command asks (play, run, save, dump) and
// then frees every document before it unloads the modules, so no tag outlives
// its module's code. What the modules showed a person (console lines, dialogs,
// the status bar, web pages, folders) is printed as it is recorded.
#pragma once

#include "command_line.h"

namespace vchost {

// Carries out the options; returns the exit code.
int RunSession(const Options& opt);

}  // namespace vchost
