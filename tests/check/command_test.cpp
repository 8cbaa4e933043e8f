// The command line of `kaltrovin check` and its exit status.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include "check/check_harness.h"

#include <fstream>
#include <thread>

#include "cli/check/check_run.h"
#include "support/test_files.h"

namespace kaltrovin::test {
namespace {

// Pins the two lower exit statuses: notes leave it at 0, and the G85 slot, which is a warning,
// raises it to 1.
TEST(CheckCommand, ExitStatusTellsTheGravestFinding) {
  TempDir dir;
  // Thousandths of an inch, as the default unit reads them.
  EXPECT_EQ(RunCheckCommand({dir.Write("clean.drl", "INCH,TZ\n;FILE_FORMAT=3:3\nT1\nX1000Y1000\n")})
                .status,
            0);
  // The notes have to be seen in the output, or a status of 0 would also pass for a file that drew
  // nothing. The option stands behind the file name here, so the order of options and files is
  // free.
  CheckOutput notes =
      RunCheckCommand({dir.Write("notes.drl", "M48\nMETRIC\n%\nT1\nX0.0Y0.0\n"), "--verbose"});
  EXPECT_EQ(notes.status, 0);
  EXPECT_NE(notes.out.find(": note: "), std::string::npos);
  EXPECT_EQ(RunCheckCommand({dir.Write("slot.drl", "T1\nX1Y1G85X2Y1\n")}).status, 1);
}

// The notes that hold for nearly every file show in the text report with --verbose only; the
// JSON output has them always.
TEST(CheckCommand, CommonNotesShowWithVerbose) {
  // T1 is declared in the header with a diameter and selected again in the body, which draws both
  // notes. The same file is run three ways, so a difference in the output comes from the options
  // alone.
  TempDir dir;
  const std::string drill = dir.Write("d.drl", "M48\nMETRIC\nT1C1.0\n%\nT1\nX1.0Y1.0\n");
  const CheckOutput text = RunCheckCommand({drill});
  const CheckOutput verbose = RunCheckCommand({"-v", drill});
  const CheckOutput json = RunCheckCommand({"--format=json", drill});
  // The text report puts the code in square brackets, and searching with them avoids a match in
  // the message or the path.
  for (const std::string code : {"[header-tool-lines]", "[repeated-tool-line]"}) {
    EXPECT_EQ(text.out.find(code), std::string::npos) << text.out;
    EXPECT_NE(verbose.out.find(code), std::string::npos) << verbose.out;
  }
  EXPECT_EQ(json.Of("header-tool-lines").size(), 1u) << json.out;
  EXPECT_EQ(json.Of("repeated-tool-line").size(), 1u) << json.out;
  // Showing more notes must not change the exit status.
  EXPECT_EQ(text.status, verbose.status);
}

// Status 2 outranks the 1 of a warning: the run has an unreadable file and a file with a slot, and
// gives 2.
TEST(CheckCommand, AFileThatCannotBeReadGivesTwo) {
  TempDir dir;
  std::string drill = dir.Write("d.drl", "T1\nX1Y1G85X2Y1\n");
  std::string missing = dir.File("missing.drl");
  // The missing file comes first on purpose. The warning expected below for the second file shows
  // that the run goes on after a drill file it cannot read.
  CheckOutput output = RunCheckCommand({missing, drill});
  EXPECT_EQ(output.status, 2);
  EXPECT_EQ(output.err, "kaltrovin check: error: drill file '" + missing +
                            "' cannot be read: No such file or directory\n");
  EXPECT_NE(output.out.find(drill + ":2: warning:"), std::string::npos) << output.out;
  // A table or profile that cannot be read is different from a missing drill file: the run ends
  // before it reports on the readable drill file, so the output is empty.
  for (const std::string option : {"-t", "-s"}) {
    CheckOutput without = RunCheckCommand({option, missing, drill});
    EXPECT_EQ(without.status, 2) << option;
    EXPECT_EQ(without.out, "") << option;
  }
  EXPECT_EQ(RunCheckCommand({dir.path().string()}).status, 2);  // a directory
}

// 64 is EX_USAGE of sysexits.h, which keeps a wrong command line apart from the 2 of a file that
// cannot be read.
TEST(CheckCommand, UsageErrorsGiveSixtyFour) {
  // Each entry pairs the arguments with the fault that the first line of the error output must
  // name. An option that needs a value is tried as the last argument in both its short and its
  // long form.
  const std::pair<std::vector<std::string>, std::string> wrong[] = {
      {{}, "no drill file given"},
      {{"-x", "d.drl"}, "unknown option '-x'"},
      {{"--output-format=xml", "d.drl"}, "unknown format 'xml' (text or json)"},
      {{"--format=xml", "d.drl"}, "unknown format 'xml' (text or json)"},
      {{"d.drl", "-t"}, "option '-t' needs a file name"},
      {{"--tools"}, "option '--tools' needs a file name"},
  };
  for (const auto& [args, fault] : wrong) {
    CheckOutput output = RunCheckCommand(args);
    EXPECT_EQ(output.status, 64) << ::testing::PrintToString(args);
    // The usage text follows the fault on the error stream, and the output stays empty, so a
    // script that reads the report never gets usage text in it.
    EXPECT_TRUE(output.err.starts_with("kaltrovin check: " + fault + "\nUsage: kaltrovin check"))
        << output.err;
    EXPECT_EQ(output.out, "");
  }
  // Help that was asked for is no error: the same usage text goes to the output, with status 0.
  CheckOutput help = RunCheckCommand({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: kaltrovin check"), std::string::npos);
}

// --output-format was --format, which scripts still give.
TEST(CheckCommand, OptionsTakeTheirValueInTheNextArgumentOrBehindAnEqualsSign) {
  TempDir dir;
  // The file uses T1 while the table below lists T2 alone, so one tool-not-in-table finding proves
  // that the table was read.
  std::string drill = dir.Write("d.drl", "INCH,TZ\nT1\nX16910Y10810\nX1691Y1081\n");
  std::string profile = dir.Write("p.ini", "[Drill]\ndrillCoordFix=5\n");
  std::string table = dir.Write("t.txt", "T2 0.8\n");
  // The four spellings cover a value in the next argument, behind an equals sign, joined to a
  // short option as in -sFILE, and long names cut short, --sett for --settings and --too for
  // --tools. The bare -- ends the options, so what follows is a file.
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"--output-format", "json", "-s", profile, "-t", table, drill},
           {"--output-format=json", "--settings=" + profile, "--tools=" + table, "--", drill},
           {"--format", "json", "-s" + profile, "-t" + table, drill},
           {"--format=json", "--sett=" + profile, "--too", table, drill},
       }) {
    CheckOutput output = RunCheckCommand(args);
    EXPECT_EQ(output.Of("format-missing").size(), 5u) << output.out;  // the profile was read
    EXPECT_EQ(output.Of("tool-not-in-table").size(), 1u) << output.out;
  }
}

// The table's own fault must come once and ahead of the drill files, though two files are checked
// against it. T2 in the first file and T3 in the second are missing from the table, which gives
// one warning for each file.
TEST(CheckCommand, ChecksTheTableOnceAndEveryDrillFileAgainstIt) {
  TempDir dir;
  std::string table = dir.Write("t.txt", "T1 0.8\nT1 0.9\n");
  // With the 3:3 format stated, X1000 is 1.000 inch, which is what a unit of a thousandth of an
  // inch makes of it. No position warning then disturbs the list compared below.
  const std::string header = "INCH,TZ\n;FILE_FORMAT=3:3\n";  // as the default unit reads it
  std::string a = dir.Write("a.drl", header + "T1\nX1000Y1000\nT2\nX1000Y1000\n");
  std::string b = dir.Write("b.drl", header + "T3\nX1000Y1000\n");
  CheckOutput output = RunCheckCommand({"--output-format=json", "-t", table, a, b});
  std::vector<std::string> files;
  for (const Reported& r : output.findings) {
    // Notes are left out, so the comparison pins the warnings, their files and their order.
    if (r.severity == "warning") {
      files.push_back(r.file + " " + r.code);
    }
  }
  EXPECT_EQ(files, (std::vector<std::string>{"t.txt table-duplicate", "a.drl tool-not-in-table",
                                             "b.drl tool-not-in-table"}))
      << output.out;
}

// KALTROVIN_EXAMPLES_DIR has to be defined by the build. Both findings expected here are notes,
// which is why the status is 0.
TEST(CheckCommand, TheExampleBoardDrawsNoWarningWithItsProfileAndTable) {
  const std::string examples = KALTROVIN_EXAMPLES_DIR;
  CheckOutput output = RunCheckCommand({"--output-format=json", "-t", examples + "/board-tools.txt",
                                        "-s", examples + "/plova.ini", examples + "/board.drl"});
  EXPECT_EQ(output.status, 0) << output.out;
  ASSERT_EQ(output.findings.size(), 2u) << output.out;
  EXPECT_EQ(output.findings[0].code, "digit-format");
  EXPECT_NE(output.findings[0].message.find("the profile reads it so"), std::string::npos);
  EXPECT_EQ(output.findings[1].code, "header-tool-lines");
  // Without the profile the defaults misread it.
  CheckOutput defaults = RunCheckCommand({"--output-format=json", examples + "/board.drl"});
  ASSERT_FALSE(defaults.Of("hole-position").empty()) << defaults.out;
  // The suggested unit is a ten-thousandth of an inch in millimetres: 25.4 / 10000 = 0.00254.
  EXPECT_EQ(
      defaults.Of("hole-position")[0].advice,
      R"({"setting":"unit","suggested":"0.00254"},{"setting":"drillCoordFix","suggested":"6"})");
}

// Every output of the command is checked: a report that cannot be written is an error.
TEST(CheckCommand, AReportThatCannotBeWrittenGivesTwo) {
  TempDir dir;
  std::string drill = dir.Write("d.drl", "T1\nX1Y1G85X2Y1\n");
  // RunCheck is called directly because RunCheckCommand gives the command a temporary file that
  // can be written. The four argument lists reach the text report, the JSON report, the help and
  // the list of codes.
  for (const std::vector<std::string_view>& args : std::vector<std::vector<std::string_view>>{
           {drill}, {"--format=json", drill}, {"--help"}, {"--list"}}) {
    // Opening /dev/full works, but writing to it fails as on a full disk. Short output stays in
    // the stdio buffer at first, so the command notices the failure only if it also checks the
    // flush.
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    std::FILE* err = std::tmpfile();
    EXPECT_EQ(check::RunCheck(args, full, err), 2) << args.back();
    std::fclose(full);
    std::rewind(err);
    // The zeroed buffer and the byte held back from fread keep the text terminated for the string
    // comparison.
    char text[200] = {};
    EXPECT_GT(std::fread(text, 1, sizeof text - 1, err), 0u);
    EXPECT_STREQ(text, "kaltrovin check: error: cannot write the report\n");
    std::fclose(err);
  }
}

// Memory is bounded by the kinds of finding: a few distinct findings of a kind are kept, the
// lines of the rest are counted.
TEST(CheckCommand, KeepsAFewFindingsPerKindAndCountsTheRest) {
  std::string drill = "T1\nX1Y1\n";
  for (int i = 0; i < 200; ++i) {
    // The hour part runs from 10 to 99 and so keeps two digits, while the tool number runs from 0
    // to 199 and makes the comments differ.
    drill +=
        ";2024-01-01T" + std::to_string(10 + i % 90) + ":00:00 T" + std::to_string(i) + "\nX1Y1\n";
  }
  CheckOutput output = CheckFiles({drill});
  std::vector<Reported> found = output.Of("tool-change");
  ASSERT_EQ(found.size(), 8u) << output.out;
  std::size_t lines = 0;
  for (const Reported& r : found) {
    // A kept finding stands for its own line, the further lines folded into it and the other lines
    // counted on it. The 8 kept findings must add up to the 200 comment lines, so none is lost.
    lines += 1 + r.furtherLines + r.otherLines;
  }
  EXPECT_EQ(lines, 200u);
  EXPECT_GT(found.back().otherLines, 0u);
}

// A profile that can be read only once, such as a pipe, is read once: its values hold.
TEST(CheckCommand, ReadsAProfileThatCanBeReadOnlyOnce) {
  TempDir dir;
  std::string drill = dir.Write("d.drl", "METRIC\nT1\nX1.5Y2.5\nX10.0Y20.0\nX5.0Y7.0\n");
  std::string fifo = dir.File("profile.fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opening a pipe for writing waits until a reader opens it, so the writer needs its own thread.
  // If the command opened the pipe a second time, it would wait for a writer that is gone and the
  // test would hang.
  std::thread writer([&] {
    // The unnamed stream closes at the end of the statement, which gives the reader its end of
    // file.
    std::ofstream(fifo) << "[Drill]\nfmtLineIni0=A|\nfmtLineIni1=B|\nfmtLineIni2=C|\n"
                           "fmtTool=T%d R%.3f%c\nfmtLine=X%.3f Y%.3f%c\nunit=1\n";
  });
  CheckOutput output = RunCheckCommand({"--output-format=json", "-s", fifo, drill});
  // The thread must be joined before it goes out of scope: destroying a joinable thread ends the
  // process.
  writer.join();
  EXPECT_EQ(output.status, 0) << output.out << output.err;
  EXPECT_TRUE(output.Of("format-missing").empty()) << output.out;
  EXPECT_TRUE(output.Of("hole-position").empty()) << output.out;
}

// The codes and lines of the findings, in order.
std::vector<std::string> Found(const CheckOutput& output) {
  // File names and messages are left out because the two runs compared below read different paths,
  // such as d.drl and d.fifo.
  std::vector<std::string> found;
  for (const Reported& r : output.findings) {
    found.push_back(r.code + ":" + std::to_string(r.line));
  }
  return found;
}

// A drill file and a tool table that can be read only once (pipes) give the findings of files.
TEST(CheckCommand, ReadsADrillFileAndTableThatCanBeReadOnlyOnce) {
  TempDir dir;
  const std::string drillText = "M48\nINCH\nT1C0.5\n%\nT1\nX1Y1G85X2Y1\nX1Y1\nX1Y1\nM30\n";
  const std::string tableText = "T1 0.8\nT1 -1\n";
  std::string drill = dir.Write("d.drl", drillText);
  std::string table = dir.Write("t.txt", tableText);
  CheckOutput fromFiles = RunCheckCommand({"--format=json", "-t", table, drill});
  // Several findings are needed here, or the comparison with the pipes could pass on two nearly
  // empty lists.
  ASSERT_GT(fromFiles.findings.size(), 3u) << fromFiles.out;

  std::string drillFifo = dir.File("d.fifo");
  std::string tableFifo = dir.File("t.fifo");
  ASSERT_EQ(mkfifo(drillFifo.c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(tableFifo.c_str(), 0600), 0);
  // The table is written before the drill file, so the command has to open them in that order. The
  // other way round, writer and command would each wait on a different pipe and neither would go
  // on.
  std::thread writer([&] {
    std::ofstream(tableFifo) << tableText;
    std::ofstream(drillFifo) << drillText;
  });
  CheckOutput fromPipes = RunCheckCommand({"--format=json", "-t", tableFifo, drillFifo});
  writer.join();
  EXPECT_EQ(fromPipes.status, fromFiles.status) << fromPipes.err;
  EXPECT_EQ(Found(fromPipes), Found(fromFiles)) << fromPipes.out;
}

TEST(CheckCommand, AWideTextIsToldAndBinaryDataRefused) {
  TempDir dir;
  std::string utf16;
  for (char c : std::string("\xFF\xFEM48\r\nMETRIC\r\nT1C0.8\r\n%\r\nT1\r\nX1.0Y1.0\r\n")) {
    utf16 += c;
    // A zero byte behind each character makes it little-endian UTF-16, so M becomes 4D 00. The
    // first two bytes are the byte order mark and are left as they are.
    utf16 += c == '\xFF' || c == '\xFE' ? "" : std::string(1, '\0');
  }
  CheckOutput wide = RunCheckCommand({"--format=json", dir.Write("wide.drl", utf16)});
  EXPECT_EQ(wide.status, 1);
  ASSERT_EQ(wide.Of("encoding").size(), 1u) << wide.out;
  EXPECT_NE(wide.Of("encoding")[0].message.find("UTF-16LE"), std::string::npos);
  EXPECT_EQ(wide.findings.size(), 2u) << wide.out;  // and the note that no profile is named

  // The length is given because the bytes hold zeros, and a string built from the literal alone
  // would end at the first of them.
  std::string binary = dir.Write("board.zip", std::string("PK\x03\x04\x14\0\0\0\x08\0", 10));
  CheckOutput refused = RunCheckCommand({binary});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err,
            "kaltrovin check: error: '" + binary + "' holds binary data: it is not a drill file\n");
}

TEST(CheckCommand, GivesUpOnAFileThatExpandsToMoreHolesThanTheLimit) {
  TempDir dir;
  // The file expands to 1 + 5 + 5 = 11 holes: one over a limit of 10, and just within a limit of
  // 11 below. A limit of 0 is a usage error.
  std::string drill = dir.Write("r.drl", "METRIC\nT1\nX1.0Y1.0\nR5X0.1\nR5X0.1\n");
  CheckOutput over = RunCheckCommand({"--max-holes", "10", drill});
  EXPECT_EQ(over.status, 2);
  EXPECT_EQ(over.err, "kaltrovin check: error: " + drill +
                          ": it expands to more than 10 holes (each repeat, pattern and slot hit "
                          "counts), the limit that --max-holes sets\n");
  EXPECT_NE(RunCheckCommand({"--max-holes=11", drill}).status, 2);
  EXPECT_EQ(RunCheckCommand({"--max-holes", "0", drill}).status, 64);
}

}  // namespace
}  // namespace kaltrovin::test
