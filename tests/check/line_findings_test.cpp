// Lines whose letters the translation reads otherwise than the file means them, constructs it
// does not handle, and the text of lines.
#include <gtest/gtest.h>

#include "check/check_harness.h"

namespace kaltrovin::test {
namespace {

TEST(CheckLines, FindsLettersThatWriteWhatTheFileDidNotMean) {
  const FindingCase cases[] = {
      {"a time stamp",
       {";CreationDate,2019-08-08T19:20:38Z\nM48\n"},
       "tool-change",
       1,
       25,
       "reads the \"T19\" of this time stamp as a change to tool 19"},
      {"a time stamp outside a comment",
       {"MADE,2024-09-13T03:07:37\n"},
       "tool-change",
       1,
       16,
       "change to tool 3"},
      {"a tool number in a comment",
       {";T01 Holesize 1. = 12.0\n"},
       "tool-change",
       1,
       2,
       "the \"T\" in this comment and the number behind it as a change of tool"},
      {"a \"T\" with no number",
       {"M48\nMETRIC\n"},
       "repeated-tool-line",
       2,
       3,
       "repeats the current tool line"},
      {"tool definitions in the header",
       {"M48\nINCH\nT1C0.8\nT2C1.0\n%\nT1\nX1Y1\n"},
       "header-tool-lines",
       3,
       1,
       "each of the 2 tool definitions in the header (lines 3 to 4) writes a tool line"},
      {"one tool definition in the header",
       {"M48\nT1C0.8\n%\n"},
       "header-tool-lines",
       2,
       1,
       "this tool definition in the header writes a tool line"},
      {"a \"Y\" in a comment",
       {";TYPE=PLATED\n"},
       "stray-coordinate",
       1,
       3,
       "reads this \"Y\" in a comment as a coordinate"},
      {"an \"X\" with no number",
       {"M48\nAXIS,ON\n"},
       "stray-coordinate",
       2,
       2,
       "no number follows this \"X\": the translation sets X to 0"},
  };
  for (const FindingCase& c : cases) {
    ExpectFinding(c);
  }
}

TEST(CheckLines, LeavesLettersThatMeanWhatTheTranslationReads) {
  const QuietCase cases[] = {
      {"a tool selection", {"T1\nX1Y1\n"}, "tool-change"},
      {"a tool change behind other codes", {"M06T01\nX1Y1\n"}, "tool-change"},
      {"tool definitions outside a header", {"T1C0.8\nX1Y1\nT2C1.0\nX2Y2\n"}, "header-tool-lines"},
      {"a comment holding \"XY\"", {";XY PLOT\n"}, "stray-coordinate"},
      {"coordinates", {"T1\nX1Y-2\nX+3\n"}, "stray-coordinate"},
  };
  for (const QuietCase& c : cases) {
    ExpectNoFinding(c);
  }
}

TEST(CheckLines, FindsConstructsTheTranslationDoesNotHandle) {
  const FindingCase cases[] = {
      {"a slot", {"T1\nX1.0Y1.0G85X2.0Y1.0\n"}, "slot", 2, 9, "G85 cuts a slot"},
      {"a repeat code",
       {"T1\nX1000Y1000\nR5X1000\n"},
       "repeat-code",
       3,
       1,
       "drills the hole again"},
      {"routing", {"T1\nG00X1000Y1000\nM15\nG01X2000\nM16\n"}, "routing", 2, 1, "routes the tool"},
      {"G91", {"G91\nT1\nX100\n"}, "incremental", 1, 1, "incremental coordinates"},
      {"ICI,ON", {"M48\nICI,ON\n%\n"}, "incremental", 2, 1, "incremental coordinates"},
      {"G93 with coordinates",
       {"G93X0Y0\n"},
       "zero-set",
       1,
       1,
       "it writes this line as a coordinate line"},
      {"lower-case letters", {"T1\nx1000y1000\n"}, "lower-case", 2, 1, "this \"x\" is not read"},
      {"a line holding \"XY\"", {"T1\nXY1000\n"}, "xy-line", 2, 1, "takes no coordinates from it"},
      {"a line of 250 characters",
       {";" + std::string(249, 'a') + "\nM30\n"},
       "long-line",
       1,
       200,
       "the line has 250 characters; the translation reads only the first 199"},
      {"a carriage return inside a line",
       {"T1\nX1Y1\rX2Y2\n"},
       "carriage-return",
       2,
       5,
       "reads what follows it as part of this line"},
  };
  for (const FindingCase& c : cases) {
    ExpectFinding(c);
  }
}

TEST(CheckLines, LeavesConstructsTheTranslationHandles) {
  const QuietCase cases[] = {
      {"drill mode", {"G05\nG90\nT1\nX1Y1\n"}, "routing"},
      {"a retract before the end", {"T1\nX1Y1\nM17\nM30\n"}, "routing"},
      {"ICI,OFF", {"M48\nICI,OFF\n%\n"}, "incremental"},
      {"lower-case text in a comment", {";x and y\n"}, "lower-case"},
      {"a line of 199 characters", {";" + std::string(198, 'a') + "\n"}, "long-line"},
      {"a carriage return before a code", {"T1\nX001Y03\rM30\n"}, "carriage-return"},
      {"header reset codes", {"M48\nR,H\n%\n"}, "repeat-code"},
  };
  for (const QuietCase& c : cases) {
    ExpectNoFinding(c);
  }
}

TEST(CheckLines, NotesTheTextOfLines) {
  const FindingCase cases[] = {
      {"no line break at the end",
       {"M48\nM30"},
       "missing-line-break",
       2,
       4,
       "the last line ends without a line break"},
      {"a comment in another code page",
       {";Gr\xF6\xDF"
        "e\n"},
       "comment-encoding",
       1,
       4,
       "this comment is not valid UTF-8"},
  };
  for (const FindingCase& c : cases) {
    ExpectFinding(c);
  }
  ExpectNoFinding({"a comment in UTF-8",
                   {";Gr\xC3\xB6\xC3\x9F"
                    "e\n"},
                   "comment-encoding"});
  ExpectNoFinding({"a line break at the end", {"M48\nM30\n"}, "missing-line-break"});
}

}  // namespace
}  // namespace kaltrovin::test
