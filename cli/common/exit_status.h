// The exit statuses of `kaltrovin`, `kaltrovin check` and `kaltrovin prepare`.
#pragma once

namespace kaltrovin {

inline constexpr int kExitDone = 0;          // converted, prepared or checked, with no message
inline constexpr int kExitMessageShown = 1;  // done, but a message or warning was shown
inline constexpr int kExitFileFailed = 2;    // a file could not be read or written
inline constexpr int kExitUsage = 64;        // the command line is wrong

}  // namespace kaltrovin
