// The exit policy as a user meets it: one table of (command, inputs, profile) and what each
// ends with, for the conversion, check and prepare alike. The statuses come from the policy's
// own table, so that a change of policy changes that table and nothing here.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli/common/exit_policy.h"
#include "cli/run_command.h"
#include "support/test_files.h"

namespace kaltrovin::test {
namespace {

// Millimetres with decimal points, stated: a profile of unit 1 drills it as meant.
constexpr char kBoard[] =
    "M48\nMETRIC\nT1C0.8\nT2C1.0\n%\nT1\nX25.4Y50.8\nX31.75\nT2\nX38.1Y57.15\n";

// The three fmtLineIni keys are present but empty, which differs from absent: the row without a
// profile expects a warning that fmtLineIni0 is missing, while quiet rows using these lines expect
// no warning.
constexpr char kFormats[] =
    "fmtLineIni0=\nfmtLineIni1=\nfmtLineIni2=\nfmtTool=T%d R%.3f%c\nfmtLine=X%.3f Y%.3f%c\n";

// An Allegro file states nothing; its log gives the format, the units and the diameters.
constexpr char kAllegro[] = "%\nG90\nT01\nX004450Y000200\nT02\nX009874Y002026\nM30\n";
// Format 2.4 splits the six digits of the drill file after the second: X004450 is 00.4450 inch.
constexpr char kAllegroLog[] =
    " FORMAT   \t\t2.4\n OUTPUT-UNITS\t\tENGLISH\n"
    "     T01    1.  12.0000    0.0000/  0.0000      PLATED        241\n"
    "     T02    2.  30.0000    0.0000/  0.0000      PLATED          3\n";

// One row of the table below: a command line and what must hold after it has run.
struct PolicyCase {
  std::string what;
  std::vector<std::string> args;
  // Compared through StatusOf without its strict argument, so the rows that pass --strict name
  // FileFailed themselves.
  Situation situation;            // the status is the policy's for it
  // Each text must occur somewhere in the two streams joined; a row does not say which stream
  // carries it.
  std::vector<std::string> told;  // texts on standard error or output
  std::string notWritten;         // a file the command must not leave behind; empty: none
  bool quiet = false;             // no line holds "warning"
};

// Gives each test its own directory with the drill files, tool tables, profiles and reports that
// the rows name. SetUp also runs prepare twice, so the tests build on that command working. A
// fatal failure there keeps the test body from running, rather than letting each row fail for want
// of its input.
class StatusPolicyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("board.drl", kBoard);
    dir.Write("tools.txt", "T1 0.8\nT2 1.0\n");
    // The diameter 12 gives the radius 6 in the expected note, and board.drl drills two holes with
    // tool 1: X25.4Y50.8, then X31.75 at the same Y.
    dir.Write("big.txt", "T1 12\nT2 1.0\n");
    // Against this profile, b.ini changes only unit and fix.ini only drillCoordFix, so each
    // mismatch row has a single cause.
    dir.Write("a.ini", std::string("[Drill]\nunit=1\ndrillCoordFix=0\n") + kFormats);
    dir.Write("b.ini", std::string("[Drill]\nunit=0.001\ndrillCoordFix=0\n") + kFormats);
    dir.Write("fix.ini", std::string("[Drill]\nunit=1\ndrillCoordFix=6\n") + kFormats);
    // Here fmtLine is present without a value, which has its own message, apart from the one for a
    // missing key.
    dir.Write("no-line.ini",
              "[Drill]\nunit=0.00254\nfmtLineIni0=\nfmtLineIni1=\nfmtLineIni2=\n"
              "fmtTool=T%d R%.3f%c\nfmtLine=\n");
    dir.Write("empty.drl", "");
    // Tool 101 lies just past the limit of 100 and drills one hole, the count the expected message
    // gives; tool 2 is within the range.
    dir.Write("t101.drl", "METRIC\nT101\nX1.0Y1.0\nT2\nX2.0Y2.0\n");
    dir.Write("allegro.drl", kAllegro);
    dir.Write("ncdrill.log", kAllegroLog);
    dir.Write("other.rep", "PADS drill report\nholes: 3\n");
    // Nothing here states units or format, and both readings give an even row: X005000Y003000 is
    // 0.5 by 0.3 inch as 2.4, or 5 by 3 mm as 3.3. The steps between holes are then 0.1 inch or 1
    // mm.
    dir.Write("row.drl",
              "%\nT1\nX005000Y003000\nX006000Y003000\nX007000Y003000\nX008000Y003000\n"
              "X009000Y003000\nX010000Y003000\nX011000Y003000\nX012000Y003000\n");
    // The first line states 2:5, so X0100000 is 01.00000 inch. Read together with ncdrill.log,
    // which says 2.4, it makes the two sources disagree.
    dir.Write("stated.drl", ";FILE_FORMAT=2:5\nINCH,LZ\nT1C0.03\nT1\nX0100000Y0200000\n");
    dir.Write("inch.ini", std::string("[Drill]\nunit=1\nddmUnit=1\n") + kFormats);
    // The prepared pairs that the rows convert and check: for a machine in millimetres and in
    // inches.
    ASSERT_EQ(RunCommand({"prepare", "-q", "--machine-units", "inch", "-s", "inch.ini", "-o",
                          "inch.drl", "--tools-out", "inch.txt", "board.drl"},
                         dir.path())
                  .status,
              0);
    // The values unit=1 and drillCoordFix=0 come from a.ini; the mismatch rows expect the messages
    // to quote them from the prepared file. The tool table written beside it is the one those rows
    // pass with -t.
    ASSERT_EQ(RunCommand({"prepare", "-q", "-s", "a.ini", "-o", "prepared.drl", "--tools-out",
                          "prepared.txt", "board.drl"},
                         dir.path())
                  .status,
              0);
  }

  // Commands run in this directory, so the rows can use bare file names.
  TempDir dir;
};

// Runs the rows one after another in one directory, so files written by a row stay for the later
// ones. Order matters where rows share an output name: the refused conversion to b.plv must come
// before the --force row that names the same file, or its check that b.plv is absent would meet
// the forced output.
TEST_F(StatusPolicyTest, EachSituationEndsWithItsStatus) {
  const PolicyCase cases[] = {
      // A prepared file says what it is.
      {"check on a prepared file with its own profile is clean",
       {"check", "-s", "a.ini", "-t", "prepared.txt", "prepared.drl"},
       Situation::AllRight,
       {},
       "",
       true},
      {"the conversion of a prepared file with its own profile",
       {"-q", "-s", "a.ini", "-t", "prepared.txt", "prepared.drl", "-o", "a.plv"},
       Situation::AllRight,
       {},
       "",
       true},
      {"check on a file prepared for a machine in inches, with its profile",
       {"check", "-s", "inch.ini", "-t", "inch.txt", "inch.drl"},
       Situation::AllRight,
       {},
       "",
       true},
      {"the conversion of that file",
       {"-q", "-s", "inch.ini", "-t", "inch.txt", "inch.drl", "-o", "inch.plv"},
       Situation::AllRight,
       {},
       "",
       true},
      {"a prepared file under another unit converts nothing",
       {"-q", "-s", "b.ini", "-t", "prepared.txt", "prepared.drl", "-o", "b.plv"},
       Situation::ProfileMismatch,
       {"prepared for unit=1 drillCoordFix=0, but b.ini has unit=0.001 drillCoordFix=0"},
       "b.plv",
       false},
      {"a prepared file under another drillCoordFix converts nothing",
       {"-q", "-s", "fix.ini", "-t", "prepared.txt", "prepared.drl", "-o", "f.plv"},
       Situation::ProfileMismatch,
       {"but fix.ini has unit=1 drillCoordFix=6"},
       "f.plv",
       false},
      {"--force converts it with the warning",
       {"-q", "--force", "-s", "b.ini", "-t", "prepared.txt", "prepared.drl", "-o", "b.plv"},
       Situation::ForcedMismatch,
       {"converted anyway (--force)"},
       "",
       false},
      {"check on a prepared file with another profile",
       {"check", "-s", "b.ini", "-t", "prepared.txt", "prepared.drl"},
       Situation::MustLook,
       {"prepared for unit=1 drillCoordFix=0, but this profile has unit=0.001",
        "[prepared-profile]"},
       "",
       false},
      // The conversion warns what the module cannot tell.
      {"no profile: every format key is missing",
       {"-q", "-t", "tools.txt", "board.drl", "-o", "d.plv"},
       Situation::FormatMissing,
       {"fmtTool is missing: the program holds \"Formatangabe fehlt!\" in place of every tool line",
        "fmtLine is missing", "fmtLineIni0 is missing"},
       "",
       false},
      {"an empty fmtLine",
       {"-q", "-s", "no-line.ini", "-t", "tools.txt", "board.drl", "-o", "e.plv"},
       Situation::FormatMissing,
       {"no-line.ini: fmtLine is empty: the program lacks every hole"},
       "",
       false},
      // A report is read or refused.
      {"prepare with a report it does not know",
       {"prepare", "-q", "--report", "other.rep", "board.drl", "-o", "r.drl"},
       Situation::UnknownReport,
       {"is none of the reports the reader knows (an Eagle drill report"},
       "r.drl",
       false},
      {"the format read from the named report is a note",
       {"prepare", "-q", "-s", "a.ini", "--report", "ncdrill.log", "allegro.drl"},
       Situation::StatedFact,
       {"kaltrovin: note: allegro.drl: format 2.4 (from the report"},
       "",
       true},
      {"a report that disagrees with the drill file's statement",
       {"prepare", "-q", "--report", "ncdrill.log", "stated.drl"},
       Situation::MustLook,
       {"the report gives the digit format as 2.4, the drill file states 2.5 (FILE_FORMAT=2:5, "
        "line 1): the drill file's is used"},
       "",
       false},
      {"holes that fit two readings alike",
       {"prepare", "-q", "-s", "a.ini", "row.drl", "-o", "row.p.drl"},
       Situation::Undecided,
       {"--units inch --format 2.4 --zeros lz or --units mm --format 3.3 --zeros lz decides"},
       "row.p.drl",
       false},
      {"a note of the conversion (a hole usually milled) leaves the status 0",
       {"-q", "-s", "a.ini", "-t", "big.txt", "board.drl", "-o", "big.plv"},
       Situation::StatedFact,
       {"kaltrovin: note: big.plv: tool 1 drills 2 holes with the radius 6"},
       "",
       true},
      // Tools outside the table's range, and empty input.
      {"a tool above 100",
       {"-q", "-s", "a.ini", "-t", "tools.txt", "t101.drl", "-o", "t.plv"},
       Situation::RadiusZero,
       {"tool 101 drills 1 hole", "kaltrovin prepare renumbers tools above 100"},
       "",
       false},
      {"an empty drill file converted",
       {"-q", "-s", "a.ini", "-t", "tools.txt", "empty.drl", "-o", "empty.plv"},
       Situation::EmptyInput,
       {"the drill file 'empty.drl' gives no hole"},
       "",
       false},
      {"an empty drill file checked",
       {"check", "-s", "a.ini", "empty.drl"},
       Situation::EmptyInput,
       {"[no-holes]"},
       "",
       false},
      {"an empty drill file prepared",
       {"prepare", "-q", "-s", "a.ini", "empty.drl"},
       Situation::EmptyInput,
       {"gives no hole"},
       "",
       false},
      // --strict makes every warning an error and leaves no output.
      {"the conversion under --strict",
       {"-q", "--strict", "-s", "a.ini", "-t", "tools.txt", "t101.drl", "-o", "s.plv"},
       Situation::FileFailed,
       {"tool 101 drills 1 hole", "--strict: nothing is written to s.plv"},
       "s.plv",
       false},
      {"prepare under --strict",
       {"prepare", "-q", "--strict", "-s", "a.ini", "empty.drl", "-o", "s.drl"},
       Situation::FileFailed,
       {"--strict: nothing is written"},
       "s.drl",
       false},
      {"check under --strict",
       {"check", "--strict", "-s", "a.ini", "empty.drl"},
       Situation::FileFailed,
       {"[no-holes]"},
       "",
       false},
      {"a usage error",
       {"check", "--bogus", "board.drl"},
       Situation::Usage,
       {"--bogus"},
       "",
       false},
  };
  for (const PolicyCase& c : cases) {
    // The rows share the same expectations, so this trace is what names the failing row.
    SCOPED_TRACE(c.what);
    const CommandResult r = RunCommand(c.args, dir.path());
    const std::string told = r.err + r.out;
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch.
    EXPECT_EQ(r.status, StatusOf(c.situation)) << told;
    for (const std::string& text : c.told) {
      EXPECT_NE(told.find(text), std::string::npos) << text << "\n" << told;
    }
    if (!c.notWritten.empty()) {
      // The comparison is with the text ReadBytes gives for an absent file, so an empty file left
      // behind fails too.
      EXPECT_EQ(ReadBytes(dir.File(c.notWritten)), "<missing>");
    }
    // Looks for the lower-case word anywhere in both streams; a line marked "note" passes.
    if (c.quiet) {
      EXPECT_EQ(told.find("warning"), std::string::npos) << told;
    }
  }
}

// Under --strict a program without warnings is written whole, to a file and to standard output.
TEST_F(StatusPolicyTest, StrictWritesTheProgramOfAFileWithoutWarnings) {
  // The run without --strict is the reference for both strict runs; ASSERT stops here if it
  // failed, since its output would then be no measure.
  const CommandResult plain =
      RunCommand({"-q", "-s", "a.ini", "-t", "tools.txt", "board.drl", "-o", "-"}, dir.path());
  ASSERT_EQ(plain.status, 0) << plain.err;
  for (const std::string target : {"-", "strict.plv"}) {
    const CommandResult strict =
        RunCommand({"-q", "--strict", "-s", "a.ini", "-t", "tools.txt", "board.drl", "-o", target},
                   dir.path());
    EXPECT_EQ(strict.status, 0) << strict.err;
    // With "-" the program arrives on the captured standard output, otherwise it is read back from
    // the file; both must equal the reference byte for byte.
    EXPECT_EQ(target == "-" ? strict.out : ReadBytes(dir.File(target)), plain.out);
  }
}

// Walks the enumeration by number, which relies on its values running from 0 without gaps and on
// Usage being the last. A situation added after Usage would not be visited by the loop.
TEST(StatusPolicy, EverySituationHasOneRow) {
  for (int i = 0; i <= static_cast<int>(Situation::Usage); ++i) {
    const auto situation = static_cast<Situation>(i);
    EXPECT_EQ(std::ranges::count(kStatusPolicy, situation, &StatusRule::situation), 1) << i;
  }
  // The loop finds one row for each value up to Usage; the equal size then rules out a row for
  // some value outside that range.
  EXPECT_EQ(std::size(kStatusPolicy), static_cast<std::size_t>(Situation::Usage) + 1);
  // --strict leaves notes and failures as they are, and makes a warning a failure.
  EXPECT_EQ(StatusOf(Situation::StatedFact, true), kExitDone);
  // The second argument stands for --strict: the same situation without it keeps the status of its
  // own row.
  EXPECT_EQ(StatusOf(Situation::MustLook, true), kExitFileFailed);
  EXPECT_EQ(StatusOf(Situation::Usage, true), kExitUsage);
}

// The README's table of exit statuses is the policy's: each row's words under its status.
TEST(StatusPolicy, TheReadmeListsThePolicy) {
  const std::string readme = ReadBytes(std::string(KALTROVIN_EXAMPLES_DIR) + "/../README.md");
  for (const StatusRule& rule : kStatusPolicy) {
    // For status 0 this is "| 0 | ", the start of a table row in the README.
    const std::string row = "| " + std::to_string(rule.status) + " | ";
    const std::size_t at = readme.find(row);
    // Must be an ASSERT: substr below throws when given npos as its start.
    ASSERT_NE(at, std::string::npos) << row;
    // Only the first matching line is taken, so situations that share a status must have their
    // words together in that one line. If it is the last line and has no newline, substr stops at
    // the end of the text.
    const std::string line = readme.substr(at, readme.find('\n', at) - at);
    // The words must match exactly, so rewording a rule means changing the README with it.
    EXPECT_NE(line.find(rule.when), std::string::npos) << rule.when;
  }
}

}  // namespace
}  // namespace kaltrovin::test
