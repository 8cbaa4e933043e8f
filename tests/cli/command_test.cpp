// The command's behaviour as a user meets it: through the built binary.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include "run_command.h"
#include "support/test_files.h"

namespace kaltrovin::test {
namespace {

// The three fmtLineIni keys are present but empty, which adds nothing to the program and avoids
// the warnings for missing formats. With unit=1 the numbers of the drill file come out unscaled.
// The | of fmtHead and the last %c of fmtTool and fmtLine stand where the expected program has its
// CR LF.
const std::string kProfile =
    "[Drill]\n"
    "fmtHead=H %s|\n"
    "fmtLineIni0=\n"
    "fmtLineIni1=\n"
    "fmtLineIni2=\n"
    "fmtTool=T%d R%.2f%c\n"
    "fmtLine=X%.2f Y%.2f%c\n"
    "unit=1\n";

// The tool table gives diameters and the summary gives radii: 0.5 becomes 0.250 and 1 becomes
// 0.500. The last line is the range of the hole positions (1, 2), (3, 2) and (3, 4).
const std::string kSummary =
    "drill.plv: 3 holes with 2 tools\n"
    "  T1  radius 0.250  2 holes\n"
    "  T2  radius 0.500  1 hole\n"
    "  X 1.000 to 3.000, Y 2.000 to 4.000\n";

// Compared as a whole after each usage error of a conversion, so a change to the command's usage
// text has to be made here too.
const std::string kUsage =
    "Usage: kaltrovin -t TOOLS [-s SETTINGS] [-o TARGET] [--preview MAP.svg] [-q] DRILLFILE...\n"
    "       kaltrovin check [-t TOOLS] [-s SETTINGS] [--output-format=json] DRILLFILE...\n"
    "       kaltrovin prepare [-s SETTINGS] [-o DRILL_OUT] [--tools-out TOOLS_OUT] [options] "
    "DRILLFILE\n"
    "Run 'kaltrovin --help' for the options.\n";

const std::string kBeyondNote =
    "kaltrovin: note: a tool of the tool table lies beyond the module's T1 to T100: its line is "
    "left out\n";

// The system's text for an errno value, as the notes give it.
std::string Reason(int error) {
  // Asking strerror keeps the expected texts independent of how the C library words its errors.
  return std::strerror(error);
}

// The program of drill.drl with the test profile; header names the drill file as given.
std::string Program(const std::string& drillFile = "drill.drl") {
  return "H " + drillFile +
         "\r\nT1 R0.25\r\nX1.00 Y2.00\r\nX3.00 Y2.00\r\nT2 R0.50\r\nX3.00 Y4.00\r\n";
}

// Every test starts with the same three input files in a directory of its own. A test that needs
// other content writes the same name again, which replaces the file for that test alone.
class CommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A coordinate that a line leaves out keeps its last value: X3 is drilled at Y 2, and Y4 after
    // the tool change at X 3. This gives two holes for tool 1 and one for tool 2.
    dir.Write("drill.drl", "T1\nX1Y2\nX3\nT2\nY4\n");
    dir.Write("tools.txt", "T1 0.5\nT2 1\n");
    dir.Write("settings.ini", kProfile);
  }

  // The command runs inside the temporary directory, so the relative names in the tests refer to
  // files there, and input is what it finds on standard input.
  CommandResult Run(std::vector<std::string> args, std::string_view input = {}) {
    return RunCommand(args, dir.path(), input);
  }
  // Runs the usual conversion of drill.drl with extra arguments in front.
  CommandResult Convert(std::vector<std::string> extra = {}) {
    for (std::string arg : {"-t", "tools.txt", "-s", "settings.ini", "drill.drl"}) {
      extra.push_back(arg);
    }
    return Run(extra);
  }
  // A file that does not exist reads as "<missing>", which is how the tests assert that nothing
  // was written.
  std::string Read(const std::string& name) const { return ReadBytes(dir.File(name)); }

  TempDir dir;
};

TEST_F(CommandTest, WritesTheProgramNextToTheDrillFileAndSummarises) {
  CommandResult r = Convert();
  EXPECT_EQ(r.status, 0);
  // The summary goes to standard error, which leaves standard output free for a program written
  // with -o -.
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, kSummary);
  EXPECT_EQ(Read("drill.plv"), Program());
}

TEST_F(CommandTest, OptionsHaveShortLongAndEqualsFormsAnywhere) {
  const std::vector<std::string> forms[] = {
      {"-t", "tools.txt", "-s", "settings.ini", "-o", "out.plv", "drill.drl"},
      {"--tools", "tools.txt", "--settings", "settings.ini", "--output", "out.plv", "drill.drl"},
      {"drill.drl", "--tools=tools.txt", "--output=out.plv", "--settings=settings.ini"},
  };
  for (const auto& args : forms) {
    SCOPED_TRACE(args.front());
    // Without this, the file left by the form before would pass for the output of this one.
    std::filesystem::remove(dir.File("out.plv"));
    CommandResult r = Run(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(Read("out.plv"), Program());
    // A target given with -o replaces the default one next to the drill file; it is not written in
    // addition.
    EXPECT_EQ(Read("drill.plv"), "<missing>");
  }
}

TEST_F(CommandTest, DashWritesTheProgramToStandardOutput) {
  CommandResult r = Convert({"-o", "-"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, Program());
  // The summary names the stream in words instead of "-", and as it is on standard error, the
  // program above can be compared whole.
  EXPECT_TRUE(r.err.starts_with("standard output: 3 holes with 2 tools\n")) << r.err;
  EXPECT_EQ(Read("drill.plv"), "<missing>");
  EXPECT_EQ(Read("-"), "<missing>");
}

// The habits people bring from GNU tools, in every subcommand: arguments -> status, what
// standard output begins with, what standard error begins with.
TEST_F(CommandTest, ReadsTheCommandLineAsGnuToolsDo) {
  // In "-qttools.txt" the flag q is followed by t with the rest as its value. A repeated option
  // counts with its last value, so the second -t leads to the error about none.txt. After "--"
  // even "-x" is a file name. The check rows end with status 1 because check has something to
  // report, not because the arguments are wrong.
  const struct {
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err;
  } cases[] = {
      {{"-qttools.txt", "-ssettings.ini", "-o-", "drill.drl"}, 0, Program(), ""},
      {{"--tool=tools.txt", "--sett", "settings.ini", "-qo", "-", "--", "drill.drl"},
       0,
       Program(),
       ""},
      {{"-t", "tools.txt", "-t", "none.txt", "drill.drl"}, 2, "", "kaltrovin: error: Datei 'none"},
      {{"-V"}, 0, "kaltrovin 20.0\nconversion module 20.0 ", ""},
      {{"--vers"}, 0, "kaltrovin 20.0\n", ""},
      {{"-qx", "drill.drl"}, 64, "", "kaltrovin: unknown option '-x' in '-qx'\n"},
      {{"chek", "drill.drl"}, 64, "", "kaltrovin: unknown command 'chek'; did you mean check?\n"},
      {{"check", "--output-f=json", "-ssettings.ini", "drill.drl"}, 1, "{\"file\":", ""},
      {{"check", "--form", "json", "-ssettings.ini", "drill.drl"}, 1, "{\"file\":", ""},
      {{"prepare", "-qssettings.ini", "-o-", "--tools-o", "t.out", "drill.drl"}, 1, "M71", ""},
      {{"prepare", "--opt", "-q", "drill.drl", "--", "-x"},
       2,
       "",
       "kaltrovin: error: drill file '-x' cannot be read"},
  };
  for (const auto& c : cases) {
    CommandResult r = Run(c.args);
    const std::string shown = ::testing::PrintToString(c.args);
    EXPECT_EQ(r.status, c.status) << shown << r.err;
    // Only the beginnings are compared, so an empty expected text matches any output and does not
    // assert silence.
    EXPECT_TRUE(r.out.starts_with(c.out)) << shown << r.out;
    EXPECT_TRUE(r.err.starts_with(c.err)) << shown << r.err;
  }
}

// The tool table read from standard input serves every drill file; check reads it as well.
TEST_F(CommandTest, DashReadsStandardInputAsTheDrillFileOrTheToolTable) {
  CommandResult r = Run({"-q", "-t", "tools.txt", "-s", "settings.ini", "-o", "-", "-"},
                        "T1\nX1Y2\nX3\nT2\nY4\n");
  EXPECT_EQ(r.status, 0) << r.err;
  // The header carries the drill file's name as it was given, here the dash.
  EXPECT_EQ(r.out, Program("-"));

  dir.Write("second.drl", "T2\nX5Y5\n");
  // Standard input can be read through just once, yet both programs need the table: its content
  // has to be kept for the second drill file. The dash is attached to its letter here.
  r = Run({"-q", "-t-", "-s", "settings.ini", "drill.drl", "second.drl"}, "T1 0.5\nT2 1\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Read("drill.plv"), Program());
  EXPECT_EQ(Read("second.plv"), "H second.drl\r\nT2 R0.50\r\nX5.00 Y5.00\r\n");

  // A drill file given as standard input is read again for a Ctrl-Z that ended it early.
  dir.Write("early.drl", "T1\nX1Y2\n\x1AX3\n");
  // Puts a regular file behind standard input instead of the input text. The warning needs a
  // second reading of the drill file, which a file allows and a pipe does not.
  CommandSetting fromFile;
  fromFile.standardInput = dir.File("early.drl");
  r = RunCommand({"-q", "-t", "tools.txt", "-s", "settings.ini", "-o", "early.plv", "-"},
                 dir.path(), {}, {}, fromFile);
  EXPECT_EQ(r.status, 1);  // a warning
  EXPECT_NE(r.err.find("kaltrovin: warning: early.plv: "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Ctrl-Z"), std::string::npos) << r.err;

  // This table defines tool 1 alone, so a report about tool 2 proves that check read the table
  // from standard input.
  r = Run({"check", "-t", "-", "-s", "settings.ini", "drill.drl"}, "T1 0.5\n");
  EXPECT_NE(r.out.find("tool 2"), std::string::npos) << r.out;
  r = Run({"check", "-s", "settings.ini", "-"}, "T1\nX1Y2\n");
  EXPECT_NE(r.out.find("-: warning: nothing states the file's units"), std::string::npos) << r.out;
}

TEST_F(CommandTest, QuietLeavesOutTheSummaryButNotWarningsOrErrors) {
  EXPECT_EQ(Convert({"-q"}).err, "");
  // The second line does double duty: T101 is beyond the limit and causes the error, and as T2 is
  // no longer defined, the hole it drills causes the warning. Both must appear in spite of
  // --quiet, and they raise the status to 1.
  dir.Write("tools.txt", "T1 0.5\nT101 1\n");
  CommandResult r = Convert({"--quiet"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "kaltrovin: error: Zu viele Bohrdurchmesser! (max. 100)\n" + kBeyondNote +
                "kaltrovin: warning: drill.plv: tool 2 drills 1 hole but is not in the tool table "
                "'tools.txt': its radius is 0\n");
}

TEST_F(CommandTest, HelpNamesEveryOptionAndTheCheckSubcommand) {
  for (std::string form : {"--help", "-h"}) {
    CommandResult r = Run({form});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.out.starts_with("Usage: kaltrovin ")) << r.out;
    // The last word is the status for usage errors, which the help has to document along with the
    // options.
    for (const char* word :
         {"-t, --tools", "-s, --settings", "-o, --output", "--preview", "-q, --quiet", "-h, --help",
          "-V, --version", "kaltrovin check", "64"}) {
      EXPECT_NE(r.out.find(word), std::string::npos) << word;
    }
  }
}

TEST_F(CommandTest, VersionPrintsTheVersionText) {
  for (std::string form : {"--version", "-V"}) {
    CommandResult r = Run({form});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.starts_with("kaltrovin 20.0\nconversion module 20.0 ")) << r.out;
    // What follows the module version and "built with" is not compared, so the test holds for any
    // build.
    EXPECT_NE(r.out.find("\nbuilt with "), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "");
  }
}

TEST_F(CommandTest, UsageErrorsGive64TheFaultAndTheUsage) {
  // An argument list without a command word is a conversion, so a lone drill file lacks its tool
  // table. A first word close to a subcommand is told as a misspelling when no file of that name
  // exists, as with "chek" here. "--pre" could begin two options, so it is refused and not
  // guessed.
  const struct {
    std::vector<std::string> args;
    std::string fault;  // the first line; none for a bare call
  } cases[] = {
      {{}, ""},
      {{"drill.drl"}, "no tool table given (-t FILE)"},
      {{"chek", "drill.drl"}, "unknown command 'chek'; did you mean check?"},
      {{"prep", "drill.drl"}, "unknown command 'prep'; did you mean prepare?"},
      {{"prepar", "-s", "settings.ini", "drill.drl"},
       "unknown command 'prepar'; did you mean prepare?"},
      {{"-t", "tools.txt", "--pre", "drill.drl"},
       "option '--pre' is ambiguous: --preview, --prepare"},
      {{"-t", "tools.txt", "--bogus", "drill.drl"}, "unknown option '--bogus'"},
      {{"--tols", "tools.txt", "drill.drl"}, "unknown option '--tols'; did you mean --tools?"},
      {{"-t", "tools.txt", "--setings=s.ini", "drill.drl"},
       "unknown option '--setings'; did you mean --settings?"},
      {{"-t", "tools.txt", "drill.drl", "-s"}, "option '-s' needs a file name"},
      {{"-t", "tools.txt", "-o", "out.plv", "drill.drl", "other.drl"},
       "-o FILE takes one drill file; with several, only -o - is allowed"},
      {{"-t", "tools.txt", "--preview", "m.svg", "drill.drl", "other.drl"},
       "--preview takes one drill file"},
  };
  for (const auto& c : cases) {
    CommandResult r = Run(c.args);
    EXPECT_EQ(r.status, 64);
    EXPECT_EQ(r.out, "");
    // A bare call has no fault to name and prints the usage alone; the other rows put the fault in
    // front of it.
    EXPECT_EQ(r.err, (c.fault.empty() ? "" : "kaltrovin: " + c.fault + "\n") + kUsage);
  }
  // Checked once after the loop, which is enough: a target written by any row would still be
  // there.
  EXPECT_EQ(Read("drill.plv"), "<missing>");
  EXPECT_EQ(Read("out.plv"), "<missing>");

  // The check subcommand behaves alike, with its own usage.
  CommandResult r = Run({"check", "--tols", "tools.txt", "drill.drl"});
  EXPECT_EQ(r.status, 64);
  EXPECT_TRUE(
      r.err.starts_with("kaltrovin check: unknown option '--tols'; did you mean "
                        "--tools?\nUsage: kaltrovin check "))
      << r.err;
  EXPECT_TRUE(r.err.ends_with("\nRun 'kaltrovin check --help' for the options.\n")) << r.err;
}

TEST_F(CommandTest, OutputThatCannotBeWrittenGives2) {
  // The help and version rows show that even plain text output is checked for success. The last
  // row gives no -s, yet no warning about missing formats appears, because a failed program is
  // told by its error alone.
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"--help"}, "kaltrovin: error: Output to standard output could not be written completely\n"},
      {{"-V"}, "kaltrovin: error: Output to standard output could not be written completely\n"},
      {{"check", "--help"}, "kaltrovin check: error: cannot write the report\n"},
      {{"prepare", "--help"}, "kaltrovin: error: standard output cannot be written\n"},
      {{"-q", "-o", "-", "-t", "tools.txt", "drill.drl"},
       "kaltrovin: error: Zieldatei '-' für PLOVA-Bohrprogramm konnte nicht vollständig "
       "geschrieben werden!\n"
       "kaltrovin: note: the program (standard output) could not be written completely: " +
           Reason(ENOSPC) + "\n"},
  };
  for (const auto& c : cases) {
    // Standard output is /dev/full, where Linux fails each write with ENOSPC.
    CommandResult r = RunCommand(c.args, dir.path(), {}, "/dev/full");
    EXPECT_EQ(r.status, 2) << c.args.front();
    EXPECT_EQ(r.err, c.err);
  }
}

TEST_F(CommandTest, ToolBeyondTheTableGives1AndStillConverts) {
  // The line for T101 is dropped, while T1 and T2 keep their radii. The program is therefore the
  // usual one, and the status is 1 for something to look at, not 2 for a failure.
  dir.Write("tools.txt", "T1 0.5\nT2 1\nT101 2\n");
  CommandResult r = Convert();
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "kaltrovin: error: Zu viele Bohrdurchmesser! (max. 100)\n" + kBeyondNote + kSummary);
  EXPECT_EQ(Read("drill.plv"), Program());
}

TEST_F(CommandTest, FilesThatCannotBeOpenedOrWrittenGive2) {
  std::filesystem::create_directory(dir.File("sub"));
  // A link to the tool table: the command must recognise its input by the file reached, not by
  // comparing names.
  std::filesystem::create_symlink("tools.txt", dir.File("link.txt"));
  // The rows cover inputs that are absent, a directory or unreadable, targets that cannot be
  // opened or filled, and targets that are inputs of the same run. The last kind is refused before
  // anything is converted, with a message that needs no note.
  const struct {
    std::vector<std::string> args;
    std::string error;
    std::string note;  // the module's message in English, and the system's reason; "": the
                       // command's own message, in English already
  } cases[] = {
      {{"-t", "tools.txt", "missing.drl"},
       "Datei 'missing.drl' für Bohrdaten kann nicht geöffnet werden!",
       "the drill file 'missing.drl' cannot be opened: " + Reason(ENOENT)},
      {{"-t", "missing.txt", "drill.drl"},
       "Datei 'missing.txt' für Bohrertabelle kann nicht geöffnet werden!",
       "the tool table 'missing.txt' cannot be opened: " + Reason(ENOENT)},
      {{"-t", "sub", "drill.drl"},
       "Datei 'sub' für Bohrertabelle kann nicht geöffnet werden!",
       "the tool table 'sub' cannot be opened: " + Reason(EISDIR)},
      {{"-t", "tools.txt", "-o", "sub", "drill.drl"},
       "Zieldatei 'sub' für PLOVA-Bohrprogramm kann nicht geöffnet werden!",
       "the program 'sub' cannot be opened for writing: " + Reason(EISDIR)},
      {{"-t", "tools.txt", "-o", "/dev/full", "drill.drl"},
       "Zieldatei '/dev/full' für PLOVA-Bohrprogramm konnte nicht vollständig geschrieben "
       "werden!",
       "the program '/dev/full' could not be written completely: " + Reason(ENOSPC)},
      {{"-t", "tools.txt", "-o", "drill.drl", "drill.drl"},
       "Output 'drill.drl' is one of the inputs of this run: it is not written over, nothing is "
       "converted",
       ""},
      {{"-t", "tools.txt", "-o", "./tools.txt", "drill.drl"},
       "Output './tools.txt' is one of the inputs of this run: it is not written over, nothing is "
       "converted",
       ""},
      {{"-t", "tools.txt", "-o", "link.txt", "drill.drl"},
       "Output 'link.txt' is one of the inputs of this run: it is not written over, nothing is "
       "converted",
       ""},
      // Reading /proc/self/mem from its start fails: the page at address 0 is never mapped.
      {{"-t", "tools.txt", "-o", "out.plv", "/proc/self/mem"},
       "Datei '/proc/self/mem' für Bohrdaten konnte nicht vollständig gelesen werden!",
       "the drill file '/proc/self/mem' could not be read completely: " + Reason(EIO)},
      {{"-t", "/proc/self/mem", "-o", "out.plv", "drill.drl"},
       "Datei '/proc/self/mem' für Bohrertabelle konnte nicht vollständig gelesen werden!",
       "the tool table '/proc/self/mem' could not be read completely: " + Reason(EIO)},
  };
  for (const auto& c : cases) {
    CommandResult r = Run(c.args);
    EXPECT_EQ(r.status, 2);
    // No summary for a failed program.
    EXPECT_EQ(r.err, "kaltrovin: error: " + c.error + "\n" +
                         (c.note.empty() ? "" : "kaltrovin: note: " + c.note + "\n"));
    // Matters for the two rows whose input fails while it is read: they name out.plv as the
    // target, and no partial program may stay behind.
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.plv")));  // nor a cut program
  }
  // One row names the drill file as its own target. It must come through unchanged, also because
  // the rows after it use the same file.
  EXPECT_EQ(Read("drill.drl"), "T1\nX1Y2\nX3\nT2\nY4\n");
}

TEST_F(CommandTest, FileNamesInMessagesAreTheBytesGiven) {
  // \xE9 on its own is not valid UTF-8. It must reach both the error and the note as it is, while
  // the German text around it is converted: ü becomes the two bytes C3 BC.
  CommandResult r = Run({"-t", "tools.txt", "caf\xE9.drl"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err,
            "kaltrovin: error: Datei 'caf\xE9.drl' f\xC3\xBCr Bohrdaten kann nicht "
            "ge\xC3\xB6"
            "ffnet werden!\n"
            "kaltrovin: note: the drill file 'caf\xE9.drl' cannot be opened: " +
                Reason(ENOENT) + "\n");
}

TEST_F(CommandTest, PreviewThatCannotBeWrittenGives2AfterTheProgram) {
  std::filesystem::create_directory(dir.File("sub"));
  for (std::string preview : {"sub", "/dev/full"}) {
    // Makes each round prove that it wrote the program itself.
    std::filesystem::remove(dir.File("drill.plv"));
    CommandResult r = Convert({"--preview", preview});
    EXPECT_EQ(r.status, 2);
    // The summary comes first and the error after it: the preview is written last, so its failure
    // costs neither the program nor the summary, just the status.
    EXPECT_EQ(r.err, kSummary + "kaltrovin: error: Preview '" + preview + "' cannot be written\n");
    EXPECT_EQ(Read("drill.plv"), Program());
  }
}

TEST_F(CommandTest, PreviewIsNeverAnInputOrTheProgram) {
  std::filesystem::create_directory(dir.File("sub"));
  // The forbidden targets are tried under other spellings too, such as "sub/../drill.drl" and
  // "./same.plv". The programs drill.plv and same.plv do not exist at this point, so a clash with
  // them has to be found without an existing file to compare.
  const struct {
    std::vector<std::string> args;
    std::string preview;
    std::string overwritten;
  } cases[] = {
      {{"-t", "tools.txt", "-s", "settings.ini", "drill.drl"}, "drill.drl", "the drill file"},
      {{"-t", "tools.txt", "-s", "settings.ini", "drill.drl"},
       "sub/../drill.drl",
       "the drill file"},
      {{"-t", "tools.txt", "-s", "settings.ini", "drill.drl"}, "tools.txt", "the tool table"},
      {{"-t", "tools.txt", "-s", "settings.ini", "drill.drl"}, "settings.ini", "the settings file"},
      {{"-t", "tools.txt", "-s", "settings.ini", "drill.drl"}, "drill.plv", "the program"},
      {{"-t", "tools.txt", "-o", "same.plv", "drill.drl"}, "same.plv", "the program"},
      {{"-t", "tools.txt", "-o", "same.plv", "drill.drl"}, "./same.plv", "the program"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), {"--preview", c.preview});
    CommandResult r = Run(args);
    EXPECT_EQ(r.status, 2) << c.preview;
    EXPECT_EQ(r.err, "kaltrovin: error: Preview '" + c.preview + "' would overwrite " +
                         c.overwritten + ": nothing is converted\n");
    // The refusal comes before any output is opened: the inputs keep their content and no program
    // appears. The rows share these files, so one overwritten input would also spoil the rows
    // after it.
    EXPECT_EQ(Read("drill.drl"), "T1\nX1Y2\nX3\nT2\nY4\n");
    EXPECT_EQ(Read("tools.txt"), "T1 0.5\nT2 1\n");
    EXPECT_EQ(Read("settings.ini"), kProfile);
    EXPECT_EQ(Read("drill.plv"), "<missing>");
    EXPECT_EQ(Read("same.plv"), "<missing>");
  }
}

TEST_F(CommandTest, PreviewDrawsTheProgramsHoles) {
  CommandResult r = Convert({"--preview", "map.svg"});
  EXPECT_EQ(r.status, 0);
  std::string svg = Read("map.svg");
  EXPECT_TRUE(svg.starts_with("<?xml")) << svg;
  std::size_t holes = svg.find("<g id=\"holes\"");
  // Without the group the search below would have no starting point, so the test stops here.
  ASSERT_NE(holes, std::string::npos);
  std::size_t circles = 0;
  // Counts the circles up to the end of the holes group. When no circle is left, find returns
  // npos, the largest value, which is not below the position of the closing tag, so the loop ends.
  for (std::size_t at = svg.find("<circle", holes); at < svg.find("</g>", holes);
       at = svg.find("<circle", at + 1)) {
    ++circles;
  }
  EXPECT_EQ(circles, 3u);
}

// With --prepare, a slot is drilled as hits, and the map draws it beneath them, where the program
// puts them (the profile's ofs moves both).
TEST_F(CommandTest, PreparedPreviewDrawsSlotsWhereTheirHitsAre) {
  // A slot of width 1 from (1, 1) to (3, 1), written with G85. The header defines the tool, which
  // is why the run below needs no -t.
  dir.Write("slot.drl", "M48\nMETRIC\nT1C1.0\n%\nT1\nX1.0Y1.0G85X3.0Y1.0\nM30\n");
  // The offset moves X by 10 and Y by 20, so the ends of the slot become (11, 21) and (13, 21) in
  // the program. Three decimals make the expected lines exact.
  dir.Write("ofs.ini",
            "[Drill]\nunit=1\nofs=10 20\nfmtLineIni0=\nfmtLineIni1=\nfmtLineIni2=\nfmtTool=T%d%c\n"
            "fmtLine=X%.3f Y%.3f%c\n");
  CommandResult r =
      Run({"--prepare", "-s", "ofs.ini", "-o", "-", "--preview", "map.svg", "slot.drl"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("X11.000 Y21.000\r\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("X13.000 Y21.000\r\n"), std::string::npos) << r.out;
  const std::string svg = Read("map.svg");
  std::size_t slots = svg.find("<g id=\"slots\"");
  ASSERT_NE(slots, std::string::npos) << svg;
  const std::string group = svg.substr(slots, svg.find("</g>", slots) - slots);
  // The first and the last hit's marks lie at the line's ends.
  std::size_t holes = svg.find("<g id=\"holes\"");
  std::size_t first = svg.find("<circle cx=\"", holes);
  // Searches backwards from the end of the holes group, which gives the circle of the last hit.
  std::size_t last = svg.rfind("<circle cx=\"", svg.find("</g>", holes));
  // Returns the text of the first attribute named by key at or after a position, up to its closing
  // quote.
  auto number = [&](std::size_t at, std::string_view key) {
    std::size_t value = svg.find(key, at) + key.size();
    return svg.substr(value, svg.find('"', value) - value);
  };
  // The path is built from the circles' own coordinates and compared as text. The test therefore
  // needs no knowledge of the map's scale, but the map must write a coordinate the same way in
  // both places.
  EXPECT_NE(group.find("<path d=\"M" + number(first, "cx=\"") + " " + number(first, "cy=\"") + "L" +
                       number(last, "cx=\"") + " " + number(last, "cy=\"") + "\""),
            std::string::npos)
      << group;
}

TEST_F(CommandTest, SeveralDrillFilesConvertInTurnEachToItsTarget) {
  dir.Write("second.drl", "T2\nX5Y5\n");
  CommandResult r =
      Run({"-t", "tools.txt", "-s", "settings.ini", "drill.drl", "missing.drl", "second.drl"});
  // The missing file in the middle does not stop the run: the third file is still converted, and
  // the failure decides the status of the whole call.
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(Read("drill.plv"), Program());
  EXPECT_EQ(Read("second.plv"), "H second.drl\r\nT2 R0.50\r\nX5.00 Y5.00\r\n");
  EXPECT_EQ(r.err, kSummary +
                       "kaltrovin: error: Datei 'missing.drl' für Bohrdaten kann nicht geöffnet "
                       "werden!\n"
                       "kaltrovin: note: the drill file 'missing.drl' cannot be opened: " +
                       Reason(ENOENT) +
                       "\n"
                       "second.plv: 1 hole with 1 tool\n"
                       "  T2  radius 0.500  1 hole\n"
                       "  X 5.000 to 5.000, Y 5.000 to 5.000\n");
}

TEST_F(CommandTest, SeveralProgramsFollowOneAnotherOnStandardOutput) {
  // Names neither a tool nor a Y, so anything carried over from the first drill file would show.
  dir.Write("second.drl", "X5\n");
  CommandResult r =
      Run({"-q", "-o", "-", "-t", "tools.txt", "-s", "settings.ini", "drill.drl", "second.drl"});
  EXPECT_EQ(r.status, 0);
  // The second program has no tool line and drills at Y 0, although the first one ended with tool
  // 2 at Y 4: position and selected tool start anew with each drill file.
  EXPECT_EQ(r.out, Program() + "H second.drl\r\nX5.00 Y0.00\r\n");
}

TEST_F(CommandTest, ToolsTheTableDoesNotDefineAreWarnedOf) {
  // Tool 2 still drills its hole with the radius 0. The table named in the warning is where the
  // missing line belongs.
  dir.Write("tools.txt", "T1 0.5\n");
  CommandResult r = Convert();
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(
      r.err.ends_with("kaltrovin: warning: drill.plv: tool 2 drills 1 hole but is not in "
                      "the tool table 'tools.txt': its radius is 0\n"))
      << r.err;
}

TEST_F(CommandTest, RadiiCarryOverFromOneConversionToTheNext) {
  // The tool table is read anew for each drill file: from standard input, the second read finds
  // nothing, so tool 2 keeps the radius the first conversion gave it, as in the module.
  dir.Write("second.drl", "T2\nX5\n");
  // /dev/stdin is an ordinary path to the command and is opened for each conversion, unlike "-",
  // whose content is kept.
  CommandResult r = Run({"-q", "-t", "/dev/stdin", "-s", "settings.ini", "drill.drl", "second.drl"},
                        "T1 0.5\nT2 1\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(Read("drill.plv"), Program());
  // The radius 0.50 is the one the table would have given, so the program does not reveal that the
  // second reading found nothing; the warning does.
  EXPECT_EQ(Read("second.plv"), "H second.drl\r\nT2 R0.50\r\nX5.00 Y0.00\r\n");
  EXPECT_EQ(r.err,
            "kaltrovin: warning: second.plv: tool 2 drills 1 hole but is not in the tool table "
            "'/dev/stdin': its radius 0.500 is left from an earlier conversion\n");
}

TEST_F(CommandTest, SettingsThatCannotBeReadGive2AndNothingIsWritten) {
  // Stands for the result of an earlier run, which an unreadable settings file must not destroy.
  dir.Write("drill.plv", "a good program");
  std::filesystem::create_directory(dir.File("sub"));
  for (std::string settings : {"missing.ini", "sub"}) {
    // There is no second.drl in this directory, and the exact comparison below shows no complaint
    // about it: the run ends before it turns to any drill file.
    CommandResult r = Run({"-t", "tools.txt", "-s", settings, "drill.drl", "second.drl"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "kaltrovin: error: Settings file '" + settings +
                         "' cannot be read: nothing is converted\n");
    EXPECT_EQ(Read("drill.plv"), "a good program");
  }

  // Without -s the defaults are what was asked for, but the program lacks every format: each
  // missing key is warned, and so is a drill file without holes.
  dir.Write("drill.drl", "");
  CommandResult r = Run({"-q", "-t", "tools.txt", "drill.drl"});
  EXPECT_EQ(r.status, 1);
  for (std::string_view key : {"fmtLineIni0", "fmtLineIni1", "fmtLineIni2", "fmtTool", "fmtLine"}) {
    EXPECT_NE(r.err.find("the defaults (no -s): " + std::string(key) + " is missing"),
              std::string::npos)
        << r.err;
  }
  EXPECT_NE(r.err.find("drill.plv: the drill file 'drill.drl' gives no hole"), std::string::npos);
  // The header has a default format. The text for a missing format appears three times, once for
  // each fmtLineIni key; with no hole to drill, the missing fmtTool and fmtLine leave no trace.
  EXPECT_EQ(Read("drill.plv"),
            "/* Bohrprogramm zum EXCELLON-Original 'drill.drl' (Kaltrovin 20.0) */\r\n\r\n"
            "Formatangabe fehlt!Formatangabe fehlt!Formatangabe fehlt!");
}

TEST_F(CommandTest, SummaryWarnsOfWhatTheDrillFileDidNotMean) {
  const struct {
    std::string drill;
    std::string warning;
  } cases[] = {
      {"T1\n;TYPE=PLATED\nX1Y2\n",
       "kaltrovin: warning: drill.plv: 1 hole comes from a line whose X or Y has no number (such "
       "as a comment ;TYPE=PLATED), drilled at 0 on that axis; kaltrovin check shows the lines, "
       "and --prepare converts the file as its EDA tool meant it\n"},
      {"T1\nX1Y1\nX6001\n",
       "kaltrovin: warning: drill.plv: the holes span 6000.000 by 0.000: wider than any board "
       "(1000 is a metre, if the program is in millimetres); kaltrovin check shows the lines, and "
       "--prepare converts the file as its EDA tool meant it\n"},
      {"T1\nX1Y2\n\x1AX3\nX4\nX5\n",
       "kaltrovin: warning: drill.plv: the drill file 'drill.drl' ends early at a Ctrl-Z byte "
       "(0x1A) on line 3: the rest of that line and the 2 lines after it are not converted\n"},
      {"T101\nX1Y2\n",
       "kaltrovin: warning: drill.plv: tool 101 drills 1 hole, but it is beyond the tool table's "
       "limit of 100: the module cannot give it a radius; kaltrovin prepare renumbers tools "
       "above 100 (--prepare converts a renumbered copy)\n"},
  };
  for (const auto& c : cases) {
    dir.Write("drill.drl", c.drill);
    CommandResult r = Convert({"-q"});
    EXPECT_EQ(r.status, 1);
    // The whole output is compared: each drill file must cause its own warning and no other.
    EXPECT_EQ(r.err, c.warning);
  }
}

TEST_F(CommandTest, IdenticalMessagesInARowAreFoldedWithinEachConversion) {
  // The blank lines repeat the scan of the line before them, as in the module.
  dir.Write("tools.txt", "T1 0.5\nT2 1\nT101 1\n" + std::string(1000, '\n'));
  dir.Write("second.drl", "T2\nX5Y5\n");
  CommandResult r = Run({"-t", "tools.txt", "-s", "settings.ini", "drill.drl", "second.drl"});
  EXPECT_EQ(r.status, 1);
  const std::string folded = "kaltrovin: error: Zu viele Bohrdurchmesser! (max. 100)\n" +
                             kBeyondNote + "kaltrovin: error: ... and 1,000 more times\n";
  // The folded block appears twice, as the table is read for each drill file. Each count is
  // printed before the summary of its own conversion and does not run on into the next.
  EXPECT_EQ(r.err, folded + kSummary + folded +
                       "second.plv: 1 hole with 1 tool\n"
                       "  T2  radius 0.500  1 hole\n"
                       "  X 5.000 to 5.000, Y 5.000 to 5.000\n");
  EXPECT_EQ(Read("drill.plv"), Program());
}

// The settings file is read once for all drill files: a pipe serves every conversion.
TEST_F(CommandTest, SettingsFromAPipeServeEveryDrillFile) {
  // A copy of the first drill file, so the two programs may differ in the name in the header and
  // in nothing else.
  dir.Write("second.drl", ReadBytes(dir.File("drill.drl")));
  // A pipe is empty after its first reading. If the settings were read per conversion, the second
  // program would lack its formats.
  CommandResult r =
      Run({"-q", "-t", "tools.txt", "-s", "/dev/stdin", "drill.drl", "second.drl"}, kProfile);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Read("drill.plv"), Program());
  EXPECT_EQ(Read("second.plv"), Program("second.drl"));
}

// A settings file whose reading fails is told and treated as one that cannot be opened.
TEST_F(CommandTest, SettingsWhoseReadFailsAreToldAsUnreadable) {
  CommandResult failing = Run({"-q", "-t", "tools.txt", "-s", "/proc/self/mem", "drill.drl"});
  // Must be read before the second run, which has the same target.
  std::string failingProgram = Read("drill.plv");
  CommandResult missing = Run({"-q", "-t", "tools.txt", "-s", "missing.ini", "drill.drl"});
  EXPECT_EQ(failing.status, missing.status);
  // 14 is the length of "/proc/self/mem". With the name exchanged, the two messages must be equal
  // to the last character.
  EXPECT_EQ(failing.err.replace(failing.err.find("/proc/self/mem"), 14, "missing.ini"),
            missing.err);
  EXPECT_EQ(failingProgram, Read("drill.plv"));
}

TEST_F(CommandTest, OnlyAFirstArgumentCheckNamesTheSubcommand) {
  // A drill file may bear the name of a subcommand. As it is not the first argument here, it is
  // converted, and having no extension to replace, it gets .plv appended.
  dir.Write("check", "T1\nX1Y2\n");
  CommandResult r = Run({"-q", "-t", "tools.txt", "-s", "settings.ini", "check"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(Read("check.plv"), "<missing>");
  // A drill file that is there converts, whatever subcommand its name is close to.
  dir.Write("chek", "T1\nX1Y2\n");
  // The same word as the first argument is a usage error where no such file exists, so the command
  // has to look for the file before it suggests a subcommand.
  EXPECT_EQ(Run({"chek", "-q", "-t", "tools.txt", "-s", "settings.ini"}).status, 0);
  EXPECT_NE(Read("chek.plv"), "<missing>");

  // The subcommand only reads: whatever it says of arguments that would convert, it neither
  // converts nor summarises.
  r = Run({"check", "-t", "tools.txt", "-s", "settings.ini", "drill.drl"});
  // "holes with" is part of a conversion's summary, so its absence shows that none was printed.
  EXPECT_EQ(r.err.find("holes with"), std::string::npos) << r.err;
  EXPECT_EQ(Read("drill.plv"), "<missing>");
}

// Runs the example files that users are given, from their own directory, and writes the results
// into a temporary one. A change to the examples may need new numbers here.
TEST(Example, ConvertsCleanlyIntoAReadableProgram) {
  TempDir dir;
  CommandResult r = RunCommand(
      {"-t", KALTROVIN_EXAMPLES_DIR "/board-tools.txt", "-s", KALTROVIN_EXAMPLES_DIR "/plova.ini",
       "-o", "board.plv", "--preview", "board.svg", KALTROVIN_EXAMPLES_DIR "/board.drl"},
      dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err.find("warning"), std::string::npos) << r.err;
  EXPECT_TRUE(r.err.find(": 23 holes with 4 tools\n") != std::string::npos) << r.err;
  // The expected hole follows from 0.45 * 25.4 + 5 = 16.43 and 1.15 * 25.4 + 5 = 34.21.
  std::string program = ReadBytes(dir.File("board.plv"));
  // Pin 1 of the IC lies at 0.45, 1.15 inch: in millimetres, shifted by 5 on both axes.
  EXPECT_NE(program.find("\r\nTOOL 1 RADIUS 0.400\r\nDRILL X16.430 Y34.210\r\n"), std::string::npos)
      << program;
  // This text stands in a program wherever a needed format is missing, so the example settings
  // must define every format the board uses.
  EXPECT_EQ(program.find("Formatangabe fehlt!"), std::string::npos);
  EXPECT_NE(ReadBytes(dir.File("board.svg")), "<missing>");
}

// A radius from the tool table that no drill has is a warning; one of a hole usually milled is a
// note, which leaves the status as it is.
TEST_F(CommandTest, TellsRadiiNoDrillHasAndThoseUsuallyMilled) {
  // The messages give half the table's diameter: -1 is told as the radius -0.5, and 12 as the
  // radius 6, which is more than 10 across. 1e999 is too large for a double and becomes infinity.
  // The first three rows are warnings with status 1; the last is a note with status 0.
  const struct {
    std::string table;
    int status;
    std::string told;
  } cases[] = {
      {"T1 -1\nT2 1\n", 1,
       "kaltrovin: warning: drill.plv: tool 1 drills 2 holes with the radius -0.5 from the tool "
       "table 'tools.txt': no drill has that size\n"},
      {"T1 0\nT2 1\n", 1, "tool 1 drills 2 holes with the radius 0 from the tool table"},
      {"T1 1e999\nT2 1\n", 1, "with the radius inf from the tool table 'tools.txt': no drill"},
      {"T1 0.5\nT2 12\n", 0,
       "kaltrovin: note: drill.plv: tool 2 drills 1 hole with the radius 6 from the tool table "
       "'tools.txt': more than 10 across (10 mm, if the program is in millimetres); holes this "
       "large are usually milled, not drilled\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    dir.Write("tools.txt", c.table);
    CommandResult r = Convert({"-q"});
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.told), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace kaltrovin::test
