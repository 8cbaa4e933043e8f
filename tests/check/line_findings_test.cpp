// Lines whose letters the conversion reads otherwise than the file means them, constructs it
// does not handle, and the text of lines.
#include <gtest/gtest.h>

#include "check/check_harness.h"

namespace kaltrovin::test {
namespace {

// Lines and columns count from 1, and the column is that of the misread letter. In
// ";CreationDate,2019-08-08T19" the semicolon, the word and the comma fill columns 1 to 14 and the
// date 15 to 24, which puts the "T" at 25. The number ends at the colon, giving tool 19. The same
// stamp has two codes: a real T1 before the first hole makes the change merely spurious, while a
// hole directly behind it would be drilled with the wrong tool.
TEST(CheckLines, FindsLettersThatWriteWhatTheFileDidNotMean) {
  const FindingCase cases[] = {
      {"a time stamp before the tool selection",
       {";CreationDate,2019-08-08T19:20:38Z\nM48\nT1C0.8\n%\nT1\nX1Y1\n"},
       "spurious-tool-change",
       1,
       25,
       "reads the \"T19\" of this time stamp as a tool change to tool 19: an extra tool change"},
      {"a time stamp outside a comment, in a file without holes",
       {"MADE,2024-09-13T03:07:37\n"},
       "spurious-tool-change",
       1,
       16,
       "tool change to tool 3"},
      {"a time stamp before holes",
       {";CreationDate,2019-08-08T19:20:38Z\nX1Y1\n"},
       "tool-change",
       1,
       25,
       "the holes behind it are drilled with that tool"},
      {"a tool number in a comment between the tool's holes",
       {"T1\nX1Y1\n;T01 Holesize 1. = 12.0\nX2Y2\n"},
       "tool-change",
       3,
       2,
       "the \"T\" in this comment and the number behind it as a tool change"},
      {"a \"T\" with no number",
       {"M48\nMETRIC\n"},
       "repeated-tool-line",
       2,
       3,
       "repeats the current tool change"},
      {"tool definitions in the header",
       {"M48\nINCH\nT1C0.8\nT2C1.0\n%\nT1\nX1Y1\n"},
       "header-tool-lines",
       3,
       1,
       "each of the 2 tool definitions in the header (lines 3 to 4) writes a tool change"},
      {"one tool definition in the header",
       {"M48\nT1C0.8\n%\n"},
       "header-tool-lines",
       2,
       1,
       "this tool definition in the header writes a tool change"},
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
       "no number follows this \"X\": the machine takes X 0"},
  };
  // A fixture may draw findings of other codes as well, as the "T" in ";TYPE=PLATED" can, because
  // the helper looks at the expected code alone.
  for (const FindingCase& c : cases) {
    ExpectFinding(c);
  }
}

TEST(CheckLines, LeavesLettersThatMeanWhatTheTranslationReads) {
  // These are near misses of the cases above. "M06T01" has its "T" in mid-line but still selects a
  // tool, signs count as part of a number, and a line holding "XY" gives no coordinates at all, so
  // its letters are not stray ones.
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
  // The slot is placed at its G85, behind the eight characters of the first point. Routing runs
  // from G00 to M16 but must give a single finding, on the line where it starts. The long line is
  // a semicolon and 249 letters, 250 characters in all, and its column 200 is the first character
  // that is not read.
  const FindingCase cases[] = {
      {"a slot", {"T1\nX1.0Y1.0G85X2.0Y1.0\n"}, "slot", 2, 9, "G85 cuts a slot"},
      {"a repeat code",
       {"T1\nX1000Y1000\nR5X1000\n"},
       "repeat-code",
       3,
       1,
       "the holes of this repeat code are not drilled: the machine drills one hole instead"},
      {"routing", {"T1\nG00X1000Y1000\nM15\nG01X2000\nM16\n"}, "routing", 2, 1, "routes the tool"},
      {"G91", {"G91\nT1\nX100\n"}, "incremental", 1, 1, "incremental coordinates"},
      {"ICI,ON", {"M48\nICI,ON\n%\n"}, "incremental", 2, 1, "incremental coordinates"},
      {"G93 with coordinates", {"G93X0Y0\n"}, "zero-set", 1, 1, "the machine drills a hole at it"},
      {"lower-case letters", {"T1\nx1000y1000\n"}, "lower-case", 2, 1, "this \"x\" is not read"},
      {"a line holding \"XY\"", {"T1\nXY1000\n"}, "xy-line", 2, 1, "takes no coordinates from it"},
      {"a line of 250 characters",
       {";" + std::string(249, 'a') + "\nM30\n"},
       "long-line",
       1,
       200,
       "the line has 250 characters; the conversion reads only the first 199"},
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
  // Several of these sit just inside a limit: a semicolon and 198 letters make 199 characters, the
  // longest line read whole. A carriage return before M30 is quiet, whereas one before further
  // coordinates is not, and "R,H" begins like a repeat code but has no count.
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
  // The missing break is placed one column behind the last character, so "M30" gives 4. The
  // encoding case is placed at its first invalid byte. Its literal is split before the "e" because
  // a hex escape takes in every hex digit that follows, and "e" is one.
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
  // The same word with each of its two special letters as a two-byte UTF-8 sequence, which is
  // valid and draws nothing.
  ExpectNoFinding({"a comment in UTF-8",
                   {";Gr\xC3\xB6\xC3\x9F"
                    "e\n"},
                   "comment-encoding"});
  ExpectNoFinding({"a line break at the end", {"M48\nM30\n"}, "missing-line-break"});
}

TEST(CheckLines, TellsACtrlZThatEndsTheInputEarly) {
  // The count of lost lines leaves out the line that holds the Ctrl-Z: "X3Y3" and "M30" make 2 in
  // the first case. A last line without a break still counts, as "M30" does in the second. In the
  // table the Ctrl-Z stands alone on its line, so the message speaks only of the line behind it.
  const FindingCase cases[] = {
      {"inside a line",
       {"T1\nX1Y1\x1AX2Y2\nX3Y3\nM30\n"},
       "early-end",
       2,
       5,
       "the conversion reads none of the rest of this line and 2 lines behind it"},
      {"at the start of a line, in CR LF",
       {"T1\r\nX1Y1\r\n\x1AX2Y2\r\nM30"},
       "early-end",
       3,
       1,
       "the rest of this line and 1 line behind it"},
      {"in the tool table",
       {"T1\nX1Y1\n", "T1 0.8\n\x1A\nT2 0.9\n"},
       "early-end",
       2,
       1,
       "none of the 1 line behind it",
       "tools.txt"},
  };
  for (const FindingCase& c : cases) {
    ExpectFinding(c);
  }
  // Nothing follows the byte, so no input is lost.
  ExpectNoFinding({"a Ctrl-Z as the last byte", {"T1\nX1Y1\n\x1A"}, "early-end"});
}

TEST(CheckLines, WarnsOfAnExtentThatNoBoardHas) {
  // An extent belongs to the file as a whole, so its line and column are 0 and the message names a
  // line where one helps. In the first case the coordinates run from 1 to 3, and 2 times the unit
  // of 25400 gives 50800 mm.
  const FindingCase cases[] = {
      {"inches read as thousandths of an inch times 1000",
       {"T1\nX1Y1\nX2Y2\nX3Y3\n", std::nullopt, "fmtTool=T%d%f%c\nfmtLine=X%f Y%f%c\nunit=25400\n"},
       "extent",
       0,
       0,
       "the holes span 50800 by 50800 mm, more than any board (the last hole to widen it is on "
       "line 4)"},
      {"every hole on one point",
       {"T1\nX-1000Y-2000\nX-3000Y-4000\nX-5000Y-6000\n", std::nullopt,
        "fmtTool=T%d%f%c\nfmtLine=X%f Y%f%c\ndrillCoordFix=6\n"},
       "extent",
       0,
       0,
       "every one of the 3 holes lies on one point, X 0 Y 0"},
  };
  for (const FindingCase& c : cases) {
    ExpectFinding(c);
  }
  // With the default unit of 0.0254 these holes span 50.8 by 25.4 mm.
  ExpectNoFinding({"a board", {"T1\nX1000Y1000\nX2000Y2000\nX3000Y1000\n"}, "extent"});
}

}  // namespace
}  // namespace kaltrovin::test
