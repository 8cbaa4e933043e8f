// The file's meaning beside the conversion's holes: where they land elsewhere, what the reader
// took the digit format for, and the complete fix, checked by following it.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "check/check_harness.h"
#include "excellon/excellon.h"
#include "run/run.h"
#include "support/recording_platform.h"
#include "support/test_files.h"
#include "translate/module_state.h"

namespace kaltrovin::test {
namespace {

// Goes in front of each case's own settings. Without a unit line the default applies, a thousandth
// of an inch or 0.0254 mm, which many expected numbers below rest on.
const std::string kFormats = "fmtTool=T%d R%.3f%c\nfmtLine=X%.3f Y%.3f%c\n";
const std::string kTzInch24 =
    "M48\n;FILE_FORMAT=2:4\nINCH,TZ\nT1C0.03\n%\nT1\nX16910Y10810\nX1691Y1081\nM30\n";
// Trailing zeros are left out here, so digits have to be filled up on the right: with six digits
// X0024 is 002400, or 0.24 inch, and X01 is 010000, or 1 inch. Read as whole numbers they are 24
// and 1, which are off by different factors, so no single scale explains them.
const std::string kLzInch24 = ";FILE_FORMAT=2:4\nINCH,LZ\nT1\nX0024Y00236\nX01Y02\n";

// One case of a hole drilled in the wrong place. The line is that of the first finding, and the
// advice is compared as the literal JSON text.
struct PositionCase {
  std::string what;
  std::string drill;
  std::string profile;  // besides the formats
  std::size_t line;
  std::string messagePart;
  std::string advice;  // empty: the advice is `kaltrovin prepare`
};

// Runs each case twice: first to pin the finding and its advice, then with the advised values in
// the profile, when the finding has to be gone. Advice that reads well but does not work therefore
// fails.
TEST(CheckMeaning, TellsHolesThatLandElsewhereAndTheValuesThatMendIt) {
  // The suggested units follow from the width. With six digits and four decimals a step is 25.4 /
  // 10^4 = 0.00254 mm. If the profile keeps its width of 8, two more zeros are filled in and the
  // step has to be 25.4 / 10^6 = 0.0000254 mm. The factor 39.3701 is 1 / 0.0254, for millimetres
  // multiplied by the default unit.
  const PositionCase cases[] = {
      {"trailing zeros kept, four inch decimals, read with the default unit", kTzInch24, "", 7,
       "every hole lands 10 times too far from the origin (the digit format is off by 1 digit): "
       "this hole is drilled at X 429.514 Y "
       "274.574, where the file means X 42.9514 Y 27.4574; set unit=0.00254 and drillCoordFix=0",
       R"({"setting":"unit","suggested":"0.00254"},{"setting":"drillCoordFix","suggested":"0"})"},
      {"leading zeros kept, read whole", kLzInch24, "", 4, "2 of 2 holes land elsewhere",
       R"({"setting":"unit","suggested":"0.00254"},{"setting":"drillCoordFix","suggested":"6"})"},
      {"leading zeros kept, the profile's own width kept", kLzInch24, "drillCoordFix=8\n", 4,
       "every hole lands 1000 times too far",
       R"({"setting":"unit","suggested":"0.0000254"},{"setting":"drillCoordFix","suggested":"8"})"},
      {"decimal millimetres with an inch factor", "METRIC\nT1\nX1.5Y2.5\nX10.0Y20.0\nX5.0Y7.0\n",
       "", 3, "every hole lands 39.3701 times too close to the origin",
       R"({"setting":"unit","suggested":"1"},{"setting":"drillCoordFix","suggested":"0"})"},
      {"decimal points read with a fixed width", "METRIC\nT1\nX1.5Y2.5\nX10.0Y20.0\nX5.0Y7.0\n",
       "unit=1\ndrillCoordFix=6\n", 3, "set unit=1 and drillCoordFix=0 together",
       R"({"setting":"unit","suggested":"1"},{"setting":"drillCoordFix","suggested":"0"})"},
      {"decimal points and digits alone", "METRIC\nT1\nX1.5Y2.5\nX1000Y2000\nX3.0Y4.0\n",
       "unit=1\n", 4,
       "no unit and drillCoordFix read these coordinates right; kaltrovin prepare -s ", ""},
  };
  for (const PositionCase& c : cases) {
    SCOPED_TRACE(c.what);
    CheckOutput output = CheckFiles({c.drill, std::nullopt, kFormats + c.profile});
    std::vector<Reported> found = output.Of("hole-position");
    ASSERT_FALSE(found.empty()) << output.out;
    EXPECT_EQ(found[0].line, c.line);
    EXPECT_NE(found[0].message.find(c.messagePart), std::string::npos) << found[0].message;
    EXPECT_EQ(found[0].advice, c.advice);
    EXPECT_EQ(output.status, 1);
    // An empty advice means that no pair of values mends the file, so there is nothing to follow.
    if (c.advice.empty()) {
      continue;
    }
    // Following the advice literally puts every hole in place: its values go first, where the
    // profile reader takes the first of a key.
    static const std::regex kAdvice(R"re(\{"setting":"(\w+)","suggested":"([^"]*)"\})re");
    std::string mended;
    // The iterator points into the advice string, which has to live as long as the loop; found
    // holds it. A default-made iterator marks the end.
    for (std::sregex_iterator it(found[0].advice.begin(), found[0].advice.end(), kAdvice), end;
         it != end; ++it) {
      mended += (*it)[1].str() + "=" + (*it)[2].str() + "\n";
    }
    // The advised lines stand before the case's own, so they win even where the profile already
    // sets the same key, as with drillCoordFix=6 and an advised 0.
    CheckOutput after = CheckFiles({c.drill, std::nullopt, mended + kFormats + c.profile});
    EXPECT_TRUE(after.Of("hole-position").empty()) << mended << "\n" << after.out;
  }
}

// INCH,TZ states the unit and the zeros but not the number of decimals. The note has to say what
// was assumed, which line was stated and which profile values match.
TEST(CheckMeaning, SaysWhatTheReaderTookAnUnstatedDigitFormatFor) {
  const std::string drill = "INCH,TZ\nT1\nX16910Y10810\nX1691Y1081\nX25Y35\n";
  CheckOutput defaults = CheckFiles({drill, std::nullopt, kFormats});
  ASSERT_EQ(defaults.Of("digit-format").size(), 1u) << defaults.out;
  const Reported note = defaults.Of("digit-format")[0];
  EXPECT_EQ(note.severity, "note");
  EXPECT_NE(note.message.find("the file does not state its digit format: the reader takes it as "),
            std::string::npos)
      << note.message;
  EXPECT_NE(note.message.find("(stated: INCH,TZ, line 1)"), std::string::npos) << note.message;
  EXPECT_NE(note.message.find("that is unit="), std::string::npos) << note.message;
  // A stated format needs no note.
  EXPECT_TRUE(CheckFiles({kTzInch24, std::nullopt, kFormats}).Of("digit-format").empty());
}

// A factor shared by every hole speaks of what it likely is: inches read as millimetres, the
// other way round, or digits off.
TEST(CheckMeaning, AScaleSpeaksOfUnitsAndDigits) {
  // The factors can be worked out by hand: 1.5 inch is 38.1 mm, so a unit of 1 is 25.4 times too
  // small. For a metric file, a unit of 0.00254 is 1 / 0.00254 = 393.701 times too small, which is
  // 10000 / 25.4, and a unit of 0.01 is 100 times too small, or two digits.
  const struct {
    std::string drill;
    std::string profile;
    std::string scale;
  } cases[] = {
      {"INCH\nT1\nX1.5Y2.5\nX2.0Y3.0\n", "unit=1\n",
       "every hole lands 25.4 times too close to the origin: is the file in inch? the profile "
       "reads "
       "it as millimetres"},
      {"METRIC\nT1\nX1.5Y2.5\nX2.0Y3.0\n", "unit=25.4\n",
       "every hole lands 25.4 times too far from the origin: is the file in millimetres? the "
       "profile reads it as inches"},
      {"METRIC\nT1\nX1.5Y2.5\nX2.0Y3.0\n", "unit=0.00254\n",
       "393.701 times too close to the origin (25.4 and a power of ten: inches against "
       "millimetres)"},
      {"METRIC\nT1\nX1.5Y2.5\nX2.0Y3.0\n", "unit=0.01\n",
       "100 times too close to the origin (the digit format is off by 2 digits)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.profile);
    const CheckOutput output = CheckFiles({c.drill, std::nullopt, kFormats + c.profile});
    // A scale shared by both holes is told once, not once for each hole.
    ASSERT_EQ(output.Of("hole-position").size(), 1u) << output.out;
    EXPECT_NE(output.Of("hole-position")[0].message.find(c.scale), std::string::npos)
        << output.Of("hole-position")[0].message;
  }
}

// The values the digit-format note gives, followed: the module's conversion with them drills the
// reader's holes. Where no values can, the note names the prepare call instead.
TEST(CheckMeaning, TheDigitFormatNoteGivesValuesThatConvertRight) {
  // The flag profileCan says whether the note must give a unit and a width. The last case, signs
  // together with trailing zeros left out, is the one where it must not.
  const struct {
    std::string what;
    std::string drill;
    bool profileCan;
  } cases[] = {
      {"signed, every digit written", "INCH,LZ\nT1\nX+025623Y-012000\nX+030000Y+012500\n", true},
      {"unsigned, trailing zeros left out", "INCH,LZ\nT1\nX025623Y0120\nX03Y0125\n", true},
      {"leading zeros left out", "INCH,TZ\nT1\nX25623Y12000\nX3Y125\n", true},
      {"signed, trailing zeros left out", "INCH,LZ\nT1\nX+025623Y-0120\nX+03Y+0125\n", false},
  };
  static const std::regex kValues(R"(that is unit=([0-9.e+-]+) with drillCoordFix=(\d+))");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CheckOutput output = CheckFiles({c.drill, std::nullopt, kFormats + "unit=1\n"});
    ASSERT_EQ(output.Of("digit-format").size(), 1u) << output.out;
    // The text is copied into a named string because the matches refer to it and are used further
    // down.
    const std::string note = output.Of("digit-format")[0].message;
    std::smatch values;
    // Compares the search result with the flag, so a note that offers values where none can work
    // fails as well as one that leaves them out.
    ASSERT_EQ(std::regex_search(note, values, kValues), c.profileCan) << note;
    if (!c.profileCan) {
      EXPECT_NE(note.find("kaltrovin prepare"), std::string::npos) << note;
      continue;
    }
    TempDir dir;
    const std::string drillFile = dir.Write("d.drl", c.drill);
    // The line format writes two bare numbers per hole and the other formats are empty, so the
    // converted program can be read back as plain pairs. Six decimals are well below the tolerance
    // of 0.001 used for the comparison.
    const std::string settingsFile = dir.Write(
        "p.ini", "[Drill]\nunit=" + values[1].str() + "\ndrillCoordFix=" + values[2].str() +
                     "\nfmtHead=\nfmtLineIni0=\nfmtLineIni1=\n"
                     "fmtLineIni2=\nfmtTool=\nfmtLine=%.6f %.6f%c\n");
    const std::string tools = dir.Write("t.txt", "T1 1\n");
    const std::string target = dir.File("d.plv");
    RecordingPlatform platform;
    ModuleState state;
    // Runs the real conversion, not the checker's own reckoning, so the advice is measured against
    // what would be drilled.
    kaltrovin::Run({drillFile.c_str(), target.c_str(), tools.c_str(), settingsFile.c_str()},
                   platform, state);
    std::istringstream program(ReadBytes(target));
    // The reader gets the drill text alone, without the profile, so its holes serve as the
    // expected places.
    const excellon::Drill meant = excellon::ReadExcellon(c.drill);
    for (const excellon::Hole& hole : meant.holes) {
      double x = 0;
      double y = 0;
      // Reading fails when the program has fewer holes than the file means, and the test then
      // stops instead of comparing zeros.
      ASSERT_TRUE(program >> x >> y);
      EXPECT_NEAR(x, hole.x, 0.001);
      EXPECT_NEAR(y, hole.y, 0.001);
    }
  }
}

// Where nothing states the units, the reader's places are a guess: they are not held against
// each hole, but a profile that reads the file otherwise than the guess is a warning.
TEST(CheckMeaning, WarnsWhereTheProfileReadsOtherwiseThanTheGuess) {
  // No line names a unit. As inch 2.4, X005000 is 0.5 inch or 12.7 mm, while the default unit
  // gives 5000 * 0.0254 = 127 mm, so the three holes land elsewhere.
  const std::string drill = "%\nT1\nX005000Y003000\nX006000Y003000\nX007000Y003000\n";
  CheckOutput defaults = CheckFiles({drill, std::nullopt, kFormats});
  ASSERT_EQ(defaults.Of("guessed-units").size(), 1u) << defaults.out;
  const Reported warning = defaults.Of("guessed-units")[0];
  // Searching backwards from position 0 can match at the start alone, so this tests for a prefix.
  // The rest of the message is left open and is looked at separately below.
  EXPECT_EQ(warning.message.rfind(
                "nothing states the file's units or digit format: read as the reader guesses "
                "(inch 2.4 with leading zeros kept; next comes inch 3.3 with leading zeros kept), "
                "3 of 3 holes land elsewhere than this profile puts them; if "
                "the board's drill report confirms the guess, set unit=0.00254 and "
                "drillCoordFix=0 together, or run kaltrovin prepare ",
                0),
            0u)
      << warning.message;
  EXPECT_NE(warning.message.find(" --format 2.4 --units inch --zeros lz "), std::string::npos)
      << warning.message;
  // The mismatch is told as one warning on the guess; the same holes must not be reported again as
  // misplaced.
  EXPECT_TRUE(defaults.Of("hole-position").empty()) << defaults.out;
  EXPECT_EQ(defaults.status, 1);
  // The profile that the guess asks for draws no warning; the values were tried on the holes,
  // and keep the profile's own drillCoordFix where that can.
  CheckOutput guessed =
      CheckFiles({drill, std::nullopt, kFormats + "unit=0.00254\ndrillCoordFix=0\n"});
  EXPECT_TRUE(guessed.Of("guessed-units").empty()) << guessed.out;
  EXPECT_TRUE(guessed.Of("hole-position").empty()) << guessed.out;
}

// Where the holes fit two readings alike, neither is held against the profile: the finding names
// both and the options that decide.
TEST(CheckMeaning, TellsAReadingThatTheHolesCannotDecide) {
  // The eight holes lie 0.1 inch apart when read as inch 2.4, and 1 mm apart when read as metric
  // 3.3. Both are even spacings, so the pattern does not settle the unit.
  const std::string drill =
      "%\nT1\nX005000Y003000\nX006000Y003000\nX007000Y003000\nX008000Y003000\n"
      "X009000Y003000\nX010000Y003000\nX011000Y003000\nX012000Y003000\nM30\n";
  CheckOutput output = CheckFiles({drill, std::nullopt, kFormats});
  ASSERT_EQ(output.Of("undecided-reading").size(), 1u) << output.out;
  const Reported warning = output.Of("undecided-reading")[0];
  EXPECT_EQ(warning.severity, "warning");
  EXPECT_EQ(warning.line, 0u);
  EXPECT_NE(warning.message.find("the holes fit inch 2.4 with leading zeros kept ("),
            std::string::npos)
      << warning.message;
  EXPECT_NE(warning.message.find(
                "--units inch --format 2.4 --zeros lz or --units mm --format 3.3 --zeros lz "
                "decides; kaltrovin prepare stops"),
            std::string::npos)
      << warning.message;
  // These three would each take one reading for granted, so they must keep quiet while the reading
  // is open. The status is still 1 because the finding is a warning.
  for (const char* code : {"guessed-units", "hole-position", "digit-format"}) {
    EXPECT_TRUE(output.Of(code).empty()) << code << "\n" << output.out;
  }
  EXPECT_EQ(output.status, 1);
}

// The other side of the tests above: the same files with fitting values, or with nothing to hold
// against them, must stay quiet. The first two reuse the inch files with the unit 0.00254 that was
// advised for them.
TEST(CheckMeaning, LeavesHolesThatLandWhereTheFileMeansThem) {
  const QuietCase cases[] = {
      {"four inch decimals with their unit",
       {kTzInch24, std::nullopt, kFormats + "unit=0.00254\n"},
       "hole-position"},
      {"a fixed width with its unit",
       {kLzInch24, std::nullopt, kFormats + "unit=0.00254\ndrillCoordFix=6\n"},
       "hole-position"},
      {"nothing states the units: the meant places are a guess",
       {"T1\nX1Y1\nX2Y2\n"},
       "hole-position"},
      {"a stray coordinate is told on its line alone",
       {"METRIC\n;TYPE=PLATED\nT1\nX1.0Y1.0\n", std::nullopt, kFormats + "unit=1\n"},
       "extra-hole"},
  };
  for (const QuietCase& c : cases) {
    ExpectNoFinding(c);
  }
}

// A slot is one hole to the conversion: where no line finding says so (a coordinate line that
// goes on cutting a routed path), the meaning does; a slot of no length is the one hole it is.
TEST(CheckMeaning, TellsSlotsThatTheMachineDrillsAsOneHole) {
  const std::string route =
      "METRIC\nT1C1.0\nT1\nG00X1.0Y1.0\nM15\nG01X2.0Y1.0\nX2.0Y2.0\nM16\nG05\n";
  ExpectFinding({"a bare line of a routed path",
                 {route, std::nullopt, kFormats + "unit=1\n"},
                 "slot-hits",
                 7,
                 1,
                 "this line cuts a slot that kaltrovin prepare drills as 5 hits along it; the "
                 "machine drills one hole, at its end"});
  // Column 9 is the place of G85, behind the eight characters of X1.0Y1.0.
  ExpectFinding({"a canned slot",
                 {"METRIC\nT1C1.0\nT1\nX1.0Y1.0G85X2.0Y1.0\n"},
                 "slot",
                 4,
                 9,
                 "G85 cuts a slot between two points; the machine drills one hole instead"});
  // A case tests one code, so the slot of no length is listed twice: it is neither a slot nor a
  // lost hole. The routed path must not be told a second time as a missing hole.
  const QuietCase quiet[] = {
      {"a slot of no length", {"METRIC\nT1C1.0\nT1\nX1.0Y1.0G85X1.0Y1.0\n"}, "slot"},
      {"a slot of no length", {"METRIC\nT1C1.0\nT1\nX1.0Y1.0G85X1.0Y1.0\n"}, "missing-hole"},
      {"a line finding tells it", {route, std::nullopt, kFormats + "unit=1\n"}, "missing-hole"},
  };
  for (const QuietCase& c : quiet) {
    ExpectNoFinding(c);
  }
}

// The counts agree with their verbs: "1 hole ... is", "2 holes ... are".
TEST(CheckMeaning, AdvisesPrepareForHolesNoProfileValueMends) {
  // R3 means three more holes, so the file has four; with two missing and none too many, the
  // conversion drills two. R2 makes it three meant and one missing, which brings out the singular
  // wording.
  const std::pair<std::string, std::string> cases[] = {
      {"METRIC\nT1\nX1.0Y1.0\nR3X1.0\n",
       "2 holes the file means are not drilled, 0 are drilled that it does not mean"},
      {"METRIC\nT1\nX1.0Y1.0\nR2X1.0\n",
       "1 hole the file means is not drilled, 0 are drilled that it does not mean"},
  };
  for (const auto& [drill, counts] : cases) {
    CheckOutput output = CheckFiles({drill, std::nullopt, kFormats + "unit=1\n"});
    ASSERT_EQ(output.Of("prepare-advice").size(), 1u) << output.out;
    EXPECT_NE(output.Of("prepare-advice")[0].message.find(counts), std::string::npos)
        << output.Of("prepare-advice")[0].message;
    EXPECT_NE(output.Of("prepare-advice")[0].message.find("kaltrovin prepare -s "),
              std::string::npos);
  }
}

}  // namespace
}  // namespace kaltrovin::test
