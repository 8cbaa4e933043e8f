// `kaltrovin check`: a read-only diagnosis of a conversion's inputs.
#pragma once

namespace kaltrovin::check {

// argv[0] is "check", the rest are its arguments; returns the exit status.
int CheckMain(int argc, char** argv);

}  // namespace kaltrovin::check
