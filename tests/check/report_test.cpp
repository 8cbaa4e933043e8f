// How findings are written: as a compiler writes diagnostics, and as JSON lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "check/check_harness.h"
#include "cli/check/report.h"
#include "cli/check/rules.h"
#include "support/test_files.h"

namespace kaltrovin::test {
namespace {

// With a profile, so that the report holds the drill file's findings alone.
const std::string kProfile = std::string(KALTROVIN_EXAMPLES_DIR) + "/plova.ini";

// Runs the check with its default text output. The caller owns the directory, so it can build the
// path that the output should show from the same name.
CheckOutput CheckText(const TempDir& dir, const std::string& name, const std::string& drill) {
  return RunCheckCommand({"-s", kProfile, dir.Write(name, drill)});
}

// The JSON string of a message, as WriteFindings writes it.
std::string JsonMessage(const std::string& message) {
  // WriteFindings writes to a C stream, so the text goes through a temporary file and is read back
  // from its start. The rewind is also what allows reading after writing on the same stream.
  std::FILE* out = std::tmpfile();
  // The rule is only a carrier here; the message is what gets cut out of the written line.
  const check::Finding finding = check::FileFinding(check::KindOf("no-holes"), message);
  EXPECT_TRUE(check::WriteFindings(out, "f", {&finding}, check::OutputFormat::Json));
  std::rewind(out);
  std::string json;
  // The character is held in an int so that byte 0xFF, which the test below writes, is not taken
  // for EOF.
  for (int c; (c = std::fgetc(out)) != EOF;) {
    json += static_cast<char>(c);
  }
  std::fclose(out);
  // The key with its quotes and colon is 10 characters long, so the slice begins at the opening
  // quote of the value. It ends before the comma of the next key and thus keeps both quotes.
  const std::size_t begin = json.find("\"message\":") + 10;
  return json.substr(begin, json.find(",\"source\":") - begin);
}

// Plain runs are found eight bytes at a time: every byte, at every place in such a run, is
// written as it is written alone.
TEST(CheckReport, JsonStringsWriteEveryByteAsAloneWhereverItStands) {
  // Each byte is first written in a message of its own, which gives the expected form without any
  // run around it.
  for (int byte = 1; byte < 256; ++byte) {
    const std::string alone = JsonMessage(std::string(1, static_cast<char>(byte)));
    const std::string written = alone.substr(1, alone.size() - 2);
    // Seventeen characters make two runs of eight and one left over, so the byte visits each place
    // in both runs and the tail behind them.
    for (std::size_t at = 0; at < 17; ++at) {
      std::string message(17, 'a');
      message[at] = static_cast<char>(byte);
      std::string expected = "\"" + std::string(17, 'a') + "\"";
      // The offset of 1 skips the opening quote. One "a" gives way to the whole written form, so
      // the expected string grows where the byte is escaped.
      expected.replace(at + 1, 1, written);
      ASSERT_EQ(JsonMessage(message), expected) << "byte " << byte << " at " << at;
    }
  }
}

// The caret line repeats the tab of the source line and then sets four blanks for "X1Y1", so the
// caret meets the G85 whatever width the terminal gives a tab.
TEST(CheckReport, WritesEachFindingWithItsLineAndACaret) {
  TempDir dir;
  CheckOutput output = CheckText(dir, "slot.drl", "T1\n\tX1Y1G85X2Y1\n");
  EXPECT_NE(output.out.find(dir.File("slot.drl") +
                            ":2: warning: G85 cuts a slot between two points; the machine "
                            "drills one hole instead [slot]\n"
                            "\tX1Y1G85X2Y1\n"
                            "\t    ^\n"),
            std::string::npos)
      << output.out;
}

TEST(CheckReport, PutsTheCaretUnderCharactersNotBytes) {
  TempDir dir;
  // The literal is split before the "e" because a hex escape takes in every hex digit that follows
  // it.
  CheckOutput output = CheckText(dir, "umlaut.drl",
                                 ";Gr\xC3\xB6\xC3\x9F"
                                 "e X\n");
  // Seven characters stand before the "X" but nine bytes, as two of them take two bytes each; the
  // caret has seven blanks before it.
  EXPECT_NE(output.out.find("\n;Gr\xC3\xB6\xC3\x9F"
                            "e X\n       ^\n"),
            std::string::npos)
      << output.out;
}

// A carriage return printed as it is would send the terminal back to the start of the line and
// overwrite it; the blank keeps the columns, and the caret stands under it.
TEST(CheckReport, ShowsControlCharactersAsBlanks) {
  TempDir dir;
  CheckOutput output = CheckText(dir, "cr.drl", "T1\nX1Y1\rX2Y2\n");
  EXPECT_NE(output.out.find("\nX1Y1 X2Y2\n    ^\n"), std::string::npos) << output.out;
}

TEST(CheckReport, FoldsLinesWithTheSameFinding) {
  TempDir dir;
  std::string drill = "T1\nG00X1Y1\nM15\nG01X2\nM16\n";
  CheckOutput text = CheckText(dir, "route.drl", drill);
  EXPECT_NE(text.out.find("of its points (and 3 more lines) [routing]\nG00X1Y1\n^\n"),
            std::string::npos)
      << text.out;
  // The same drill text again, this time to read the count as a field instead of from the wording.
  CheckOutput json = CheckFiles({drill});
  ASSERT_EQ(json.Of("routing").size(), 1u);
  EXPECT_EQ(json.Of("routing")[0].furtherLines, 3u);
}

// "Tool Size" begins with a "T" but has no number behind it, so it defines nothing. The path is
// followed directly by the severity, with no line number between them.
TEST(CheckReport, WritesFindingsAboutAWholeFileWithoutALine) {
  TempDir dir;
  std::string table = dir.Write("tools.txt", "Tool Size\n");
  CheckOutput output =
      RunCheckCommand({"-s", kProfile, "-t", table, dir.Write("d.drl", "T1\nX1Y1\n")});
  EXPECT_TRUE(output.out.starts_with(
      table +
      ": warning: the tool table defines no tool: every tool change carries "
      "the radius 0, or one left from an earlier conversion [table-empty]\n"))
      << output.out;
}

// The comment holds a quote, a backslash, a tab and the single byte 0xF6, so one line tries each
// kind of escape.
TEST(CheckReport, WritesJsonLines) {
  TempDir dir;
  std::string drill = dir.Write("j.drl", ";say \"hi\" \\\t\xF6 X\n");
  CheckOutput output = RunCheckCommand({"--output-format=json", "-s", kProfile, drill});
  std::string source = "\"source\":\";say \\\"hi\\\" \\\\\\u0009\xC3\xB6 X\"";
  std::string rest = ",\"advice\":[],\"further_lines\":0,\"folded_lines\":[],\"other_lines\":0}\n";
  EXPECT_NE(output.out.find(
                "{\"file\":\"" + drill +
                "\",\"line\":1,\"column\":13,\"severity\":\"note\",\"code\":\"comment-encoding\","
                "\"message\":\"this comment is not valid UTF-8\"," +
                source + rest + "{\"file\":\"" + drill +
                "\",\"line\":1,\"column\":15,\"severity\":\"warning\",\"code\":\"stray-"
                "coordinate\",\"message\":\"the conversion reads this \\\"X\\\" in a comment as a "
                "coordinate and drills a hole there\"," +
                source + rest),
            std::string::npos)
      << output.out;
}

TEST(CheckReport, JsonCarriesAdviceAndFoldedLines) {
  CheckOutput output = CheckFiles({"T1\nG00X1Y1\nM15\nG01X2\nM16\n", std::nullopt,
                                   "fmtTool=T%d%c\nfmtLine=X%f Y%f%c\nunit=0,00254\n"});
  ASSERT_EQ(output.Of("number-form").size(), 1u) << output.out;
  EXPECT_EQ(output.Of("number-form")[0].advice, R"({"setting":"unit","suggested":"0.00254"})");
  ASSERT_EQ(output.Of("routing").size(), 1u) << output.out;
  EXPECT_EQ(output.Of("routing")[0].foldedLines, "3,4,5");
}

}  // namespace
}  // namespace kaltrovin::test
