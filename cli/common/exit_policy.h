// What each exit status means, for `kaltrovin`, `kaltrovin check` and `kaltrovin prepare` alike:
// one table of what a command can find and the status it ends with. A change of policy is a
// change of this table; --help, the manual and the tests read it.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "cli/common/exit_status.h"

namespace kaltrovin {

// What a command can find about its inputs and what it wrote.
enum class Situation {
  AllRight,         // every hole is written as the file means it
  StatedFact,       // a note of fact: the format read from the named report, zeros either way
  MustLook,         // a warning: a hole left out or changed, an inference that could be wrong
  RadiusZero,       // holes of a tool outside the tool table's range
  FormatMissing,    // a format key missing or empty: the program lacks what it shapes
  EmptyInput,       // a drill file that gives no hole
  ForcedMismatch,   // a prepared file converted under another profile with --force
  ProfileMismatch,  // a prepared file under another profile: nothing is converted
  UnknownReport,    // --report names a file that is none of the reports the reader knows
  Undecided,        // the holes fit two readings alike: prepare waits for --units and --format
  NoDrill,          // a rack line that is no drill, or a tool of the board that no drill fits
  FileFailed,       // a file that cannot be read or written (or is no text, or too many holes),
                    // a profile that cannot carry the holes
  Usage,            // the command line is wrong
};

struct StatusRule {
  Situation situation;
  int status;
  std::string_view when;  // for --help and the manual
};

inline constexpr StatusRule kStatusPolicy[] = {
    {Situation::AllRight, kExitDone, "every hole is written as the file means it"},
    {Situation::StatedFact, kExitDone,
     "a note states a fact (the format read from the named report, zeros either reading gives "
     "alike)"},
    {Situation::MustLook, kExitMessageShown,
     "written, but a warning says what to look at (a hole left out or changed, an inference "
     "that could be wrong)"},
    {Situation::RadiusZero, kExitMessageShown,
     "holes get radius 0 from a tool outside the table's range (prepare renumbers tools above "
     "100)"},
    {Situation::FormatMissing, kExitMessageShown,
     "a format key is missing or empty: the program lacks what it shapes"},
    {Situation::EmptyInput, kExitMessageShown, "the drill file gives no hole"},
    {Situation::ForcedMismatch, kExitMessageShown,
     "a prepared file converted with --force under another profile than it was written for"},
    {Situation::ProfileMismatch, kExitFileFailed,
     "a prepared file under another profile than it was written for (unless --force)"},
    {Situation::UnknownReport, kExitFileFailed,
     "the report named is none of the reports the reader knows"},
    {Situation::Undecided, kExitFileFailed,
     "the holes fit two readings alike (prepare writes nothing until the units and the digit "
     "format are given)"},
    {Situation::NoDrill, kExitFileFailed,
     "a line of the rack is no drill, or a tool fits no drill of the rack and may not be left "
     "out"},
    {Situation::FileFailed, kExitFileFailed,
     "a file cannot be read or written, is binary data or expands to more holes than "
     "--max-holes, a tool that drills has no plausible diameter, memory runs out, or the "
     "profile cannot carry the holes"},
    {Situation::Usage, kExitUsage, "the command line is wrong"},
};

// The status a situation ends a command with; under --strict, every warning's status is
// kExitFileFailed, and nothing is written.
int StatusOf(Situation situation, bool strict = false);

// The highest status of all that a command found, as StatusOf gives each.
class StatusTally {
 public:
  explicit StatusTally(bool strict = false) : strict_(strict) {}
  void Add(Situation situation);
  int Status() const { return status_; }
  // Whether a warning was found: under --strict, what was to be written is not.
  bool Warned() const { return warned_; }

 private:
  bool strict_;
  int status_ = kExitDone;
  bool warned_ = false;
};

// The "Exit status:" paragraph of --help: each status and when it is given.
std::string ExitStatusHelp();

}  // namespace kaltrovin
