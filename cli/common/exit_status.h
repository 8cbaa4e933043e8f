// The exit statuses of `kaltrovin`, `kaltrovin check` and `kaltrovin prepare`; exit_policy.h
// says which situation gives which.
#pragma once

namespace kaltrovin {

inline constexpr int kExitDone = 0;          // every hole right; at most notes of fact
inline constexpr int kExitMessageShown = 1;  // written, but a warning says what to look at
inline constexpr int kExitFileFailed = 2;    // nothing usable written
inline constexpr int kExitUsage = 64;        // the command line is wrong

}  // namespace kaltrovin
