// The `kaltrovin` command: converts drill files as a host of the module would, one after another
// in one process, and tells what each program holds.
#pragma once

namespace kaltrovin {

// Runs the command line (argv[0] is the command's name); returns the exit status.
int CommandMain(int argc, char** argv);

}  // namespace kaltrovin
