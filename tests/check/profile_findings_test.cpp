// The profile: its section, keys, formats and numbers, each finding on the profile's line.
#include <gtest/gtest.h>

#include "check/check_harness.h"
#include "support/test_files.h"

namespace kaltrovin::test {
namespace {

// The formats of a sound profile, lines 2 to 7 behind the section line.
const std::string kFormats =
    "fmtHead=H %s %s|\nfmtLineIni0=A|\nfmtLineIni1=B|\nfmtLineIni2=C|\n"
    "fmtTool=T%d R%.3f%c\nfmtLine=X%.3f Y%.3f%c\n";
// One tool and one hole: the drill file stays the same in every ProfileCase, so the profile alone
// decides what is found.
const std::string kDrill = "T1\nX1000Y1000\n";

FindingCase ProfileCase(std::string what, std::string profile, std::string code, std::size_t line,
                        std::size_t column, std::string messagePart) {
  // The initializers go by position, so their order must follow the members of FindingCase; the
  // strings arrive by value and are moved on.
  return {std::move(what), {kDrill, std::nullopt, std::move(profile)},
          std::move(code), line,
          column,          std::move(messagePart),
          "profile.ini"};
}

TEST(CheckProfile, FindsKeysThatDoNotSetWhatTheyShow) {
  // The search text "fmtLine=" carries its equals sign because the fmtLineIni keys begin with the
  // same letters; without it the cut would fall at fmtLineIni0. As fmtLine comes last in kFormats,
  // cutting there drops that one format and keeps the others whole.
  const FindingCase cases[] = {
      ProfileCase("a missing format", kFormats.substr(0, kFormats.find("fmtLine=")),
                  "format-missing", 1, 1,
                  "fmtLine is missing: the program holds \"Formatangabe fehlt!\" in place of "
                  "each hole"),
      ProfileCase("a misspelt key", kFormats + "drilCoordFix=6\n", "unknown-key", 8, 1,
                  "did you mean \"drillCoordFix\"? drillCoordFix takes its default (0)"),
      ProfileCase("a key far from any", kFormats + "speed=3\n", "unknown-key", 8, 1,
                  "the module does not know the key \"speed\""),
      ProfileCase("a line without \"=\"", kFormats + "unit 0.00254\n", "line-without-equals", 8, 1,
                  "unit takes its default (0.0254)"),
  };
  for (const FindingCase& c : cases) {
    ExpectFinding(c);
  }
}

TEST(CheckProfile, FindsFormatsThatWriteWhatTheyDoNotShow) {
  auto withLine = [](const std::string& fmtLine) {
    return "fmtHead=H|\nfmtLineIni0=A|\nfmtLineIni1=B|\nfmtLineIni2=C|\nfmtTool=T%d "
           "R%f%c\nfmtLine=" +
           fmtLine + "\n";
  };
  // In "X%d Y%.3f%c" the "%d" is the second character of the value, hence column 10. The cut value
  // has 13 characters of format, 100 blanks and a "Z", 114 in all; the 99 that are kept fill
  // columns 9 to 107, so the finding points at 108, the first character lost.
  const FindingCase cases[] = {
      ProfileCase("no %c", withLine("X%.3f Y%.3f"), "format-no-line-break", 7, 9,
                  "the program's lines run together"),
      ProfileCase("%d for a coordinate", withLine("X%d Y%.3f%c"), "format-conversion", 7, 10,
                  "\"%d\" in fmtLine does not fit the X coordinate"),
      ProfileCase("a conversion too many", withLine("X%.3f Y%.3f%c%d"), "format-conversion", 7, 22,
                  "has no value left to take"),
      ProfileCase("a bar", withLine("X%.3f Y%.3f|%c"), "format-bar", 7, 20,
                  "stays a \"|\" in the program"),
      ProfileCase("a cut value", withLine("X%.3f Y%.3f%c" + std::string(100, ' ') + "Z"),
                  "value-cut", 7, 108, "fmtLine has 114 characters; the module keeps the first 99"),
  };
  for (const FindingCase& c : cases) {
    ExpectFinding(c);
  }
  // The counterpart of the cases above: formats whose conversions fit and which end in "%c" must
  // stay quiet. A quiet case names one code, so the same profile is checked once for each.
  ExpectNoFinding({"a sound profile", {kDrill, std::nullopt, kFormats}, "format-conversion"});
  ExpectNoFinding({"a sound profile", {kDrill, std::nullopt, kFormats}, "format-no-line-break"});
}

// Columns point into the value: behind "unit=" it begins at column 6, and the comma of "0,00254"
// is at 7. The two wide values of drillCoordFix part at 16 bits: 30000 still fits and is told for
// its size, while 70000 wraps to 70000 - 65536 = 4464 and is told as a number read otherwise than
// written.
TEST(CheckProfile, FindsNumbersReadOtherwiseThanWritten) {
  const FindingCase cases[] = {
      ProfileCase("a decimal comma", kFormats + "unit=0,00254\n", "number-form", 8, 7,
                  "unit \"0,00254\" reads as 0: the module takes no decimal comma; write 0.00254"),
      ProfileCase("ofs with a comma", kFormats + "ofs=5,5\n", "number-form", 8, 5,
                  "gives the X offset 5 and the Y offset 0"),
      ProfileCase("ofs with one number", kFormats + "ofs=5\n", "number-form", 8, 5,
                  "the Y offset 0"),
      ProfileCase("a negative unit", kFormats + "unit=-0.00254\n", "unit-value", 8, 6,
                  "every hole is mirrored through the origin"),
      ProfileCase("ddmUnit 0", kFormats + "ddmUnit=0\n", "unit-value", 8, 9,
                  "every tool's radius is 0"),
      ProfileCase("drillCoordFix far too wide", kFormats + "drillCoordFix=30000\n",
                  "coord-fix-range", 8, 15, "more digits than any coordinate can have"),
      ProfileCase("drillCoordFix beyond 16 bits", kFormats + "drillCoordFix=70000\n", "number-form",
                  8, 15, "reads as 4464"),
  };
  for (const FindingCase& c : cases) {
    ExpectFinding(c);
  }
  // Two offsets parted by a blank are the accepted form of ofs, against the comma and the single
  // number above.
  ExpectNoFinding({"numbers as written",
                   {kDrill, std::nullopt, kFormats + "unit=0.00254\nofs=5 5\ndrillCoordFix=6\n"},
                   "number-form"});
}

// Three runs over one drill file: a profile whose only section has another name, no profile at
// all, and a profile with two [Drill] sections.
TEST(CheckProfile, TellsAProfileWithoutItsSectionAndTheDefaults) {
  TempDir dir;
  std::string drill = dir.Write("d.drl", kDrill);
  CheckOutput noSection = RunCheckCommand(
      {"--output-format=json", "-s", dir.Write("p.ini", "[drill program]\nunit=1\n"), drill});
  ASSERT_EQ(noSection.Of("no-drill-section").size(), 1u) << noSection.out;
  // Without the section all formats are missing too, but telling each would bury the cause.
  EXPECT_TRUE(noSection.Of("format-missing").empty()) << "one cause, one finding";
  CheckOutput defaults = RunCheckCommand({"--output-format=json", drill});
  // ASSERT rather than EXPECT, since the next line indexes the first finding and must not run on
  // an empty list.
  ASSERT_EQ(defaults.Of("no-profile").size(), 1u) << defaults.out;
  EXPECT_EQ(defaults.Of("no-profile")[0].severity, "note");
  // A comment line draws nothing; the first [Drill] section is the one read.
  CheckOutput comment = RunCheckCommand(
      {"--output-format=json", "-s",
       dir.Write("c.ini", "[Drill]\n; the formats\n" + kFormats + "[Drill]\nspeed=1\n"), drill});
  // "; the formats" holds no equals sign, so it would be told here if comment lines were not
  // passed over.
  EXPECT_TRUE(comment.Of("line-without-equals").empty()) << comment.out;
  // The key "speed" is unknown, as the first test shows; it stays quiet because it stands in the
  // second [Drill] section, which is not read.
  EXPECT_TRUE(comment.Of("unknown-key").empty()) << comment.out;
}

}  // namespace
}  // namespace kaltrovin::test
