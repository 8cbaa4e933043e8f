// Every code that `kaltrovin check --list` registers, beside a fixture that draws it: a code
// that no input can draw is a rule that cannot work, and a rule without its fixture fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "check/check_harness.h"
#include "cli/check/rules.h"
#include "support/test_files.h"

namespace kaltrovin::test {
namespace {

using namespace std::string_literals;

// Sets five format keys, three of them to nothing; the format-missing fixture is a profile without
// them. Constants of one file are initialized in the order written, so this one must stay above
// kMm, which appends it.
const std::string kFormats =
    "fmtLineIni0=\nfmtLineIni1=\nfmtLineIni2=\nfmtTool=T%d R%.3f%c\nfmtLine=X%.3f Y%.3f%c\n";
// A profile that converts millimetres with decimal points as they stand.
const std::string kMm = "[Drill]\nunit=1\ndrillCoordFix=0\n" + kFormats;
// A metric file whose holes that profile drills as the file means them.
const std::string kBody = "T1\nX1.0Y1.0\nX2.0Y1.0\n";
// Declares T1 with 1.0 mm, the size the default table also gives it, so the two agree unless a
// fixture replaces one of them.
const std::string kHeader = "M48\nMETRIC\nT1C1.0\n%\n";
const std::string kMetric = kHeader + kBody;

// A fixture that names just a code and a drill text runs with the default table and profile;
// std::nullopt leaves the option out of the command line. The profile is a whole file, unlike that
// of CheckInputs, because the no-drill-section fixture has to replace the section line itself.
struct CodeFixture {
  std::string_view code;
  std::string drill;
  std::optional<std::string> table = "T1 1.0\n";
  std::optional<std::string> profile = kMm;  // the whole file, section line and all
};

// Returns the same vector on each call, so the iterator that find gives may be compared with a
// later end(). It is built at the first call, when the texts above are already initialized.
const std::vector<CodeFixture>& Fixtures() {
  // The values are chosen to sit on the wrong side of one rule. For ddm-unit the table gives 10
  // and 20 for tools of 1.0 and 2.0 mm, ten times the size; for table-inch it gives 0.04 for a 1.0
  // mm tool, which is 1.016 mm when read as inches. The encoding fixture needs the s suffix to
  // keep its zero bytes, and writes its digits in hexadecimal because a digit right behind \0
  // would be read as part of an octal escape.
  static const std::vector<CodeFixture> fixtures = {
      {"hole-position", "INCH\nT1C0.04\nX1.5Y2.5\n"},
      {"hole-tool", "M48\nMETRIC\n%\nT1C1.0\nX1.0Y1.0\nT1C2.0\nX2.0Y2.0\n", "T1 1.0\nT2 2.0\n"},
      {"extra-hole", kMetric + "/X3.0Y1.0\n"},
      {"missing-hole", kMetric + "\x1A\nX3.0Y1.0\n"},
      {"slot-hits", kMetric + "G00X3.0Y1.0\nM15\nG01X4.0Y1.0\nX4.0Y2.0\nM16\nG05\n"},
      {"undecided-reading",
       "%\nT1\nX005000Y003000\nX006000Y003000\nX007000Y003000\nX008000Y003000\n"
       "X009000Y003000\nX010000Y003000\nX011000Y003000\nX012000Y003000\n",
       std::nullopt, "[Drill]\nunit=1\n"},
      {"guessed-units", "%\nT1\nX005000Y003000\nX006000Y003000\nX007000Y003000\n", std::nullopt,
       "[Drill]\n" + kFormats},
      {"digit-format", "INCH,TZ\nT1C0.04\nX12Y34\nX15Y34\n"},
      {"prepare-advice", kMetric + "R3X1.0\n"},
      {"prepared-profile",
       "M71\n;kaltrovin prepare unit=0.001 drillCoordFix=0 machine=mm\nT1\nX1000Y1000\n"},
      {"encoding", "\xFF\xFEM\0\x34\0\x38\0\n\0"s},
      {"no-holes", ""},
      {"extent", kMetric + "X6001.0Y1.0\n"},
      {"tool-diameter", kMetric, "T1 0.5\n"},
      {"implausible-diameter", kMetric, "T1 -1\n"},
      {"large-diameter", kHeader + "T2C12.5\n" + kBody + "T2\nX3.0Y1.0\n", "T1 1.0\nT2 12.5\n"},
      {"ddm-unit", kHeader + "T2C2.0\nT1\nX1.0Y1.0\nT2\nX2.0Y1.0\n", "T1 10\nT2 20\n"},
      {"tool-not-in-table", kMetric, "T2 1.0\n"},
      {"tool-number-range", "METRIC\nT101\nX1.0Y1.0\n"},
      {"tool-change", kMetric + ";T2 drilled by hand\nX3.0Y1.0\n"},
      {"spurious-tool-change", ";made at T5\n" + kMetric},
      {"repeated-tool-line", kMetric},
      {"header-tool-lines", kMetric},
      {"stray-coordinate", kHeader + ";TYPE=PLATED\n" + kBody},
      {"slot", kMetric + "X3.0Y1.0G85X4.0Y1.0\n"},
      {"repeat-code", kMetric + "R3X1.0\n"},
      {"routing", kMetric + "G00X3.0Y1.0\nM15\nG01X4.0Y1.0\nM16\nG05\n"},
      {"incremental", kMetric + "G91\nX1.0Y0.0\n"},
      {"zero-set", kMetric + "G93X1.0Y1.0\n"},
      {"lower-case", kMetric + "x3.0y1.0\n"},
      {"xy-line", kMetric + "X3.0Y1.0 ;XY\n"},
      {"long-line", kMetric + "X3.0Y1.0" + std::string(200, ' ') + "\n"},
      {"carriage-return", kMetric + "X3.0Y1.0\rX4.0Y1.0\n"},
      {"table-not-first-column", kMetric, " T1 1.0\n"},
      {"table-unit", kMetric, "T1 0.04in\n"},
      {"table-empty", kMetric, "no tools here\n"},
      {"table-duplicate", kMetric, "T1 1.0\nT1 1.2\n"},
      {"table-index-column", kHeader + "T2C2.0\nT3C3.0\nT1\nX1.0Y1.0\n", "T1 1\nT2 2\nT3 3\n"},
      {"table-inch", kMetric, "T1 0.032\nT2 0.04\n"},
      {"no-profile", kMetric, "T1 1.0\n", std::nullopt},
      {"no-drill-section", kMetric, "T1 1.0\n", "[drill program]\nunit=1\n"},
      {"format-missing", kMetric, "T1 1.0\n", "[Drill]\nunit=1\n"},
      {"unknown-key", kMetric, "T1 1.0\n", kMm + "drilCoordFix=0\n"},
      {"line-without-equals", kMetric, "T1 1.0\n", kMm + "unit 1\n"},
      {"format-no-line-break", kMetric, "T1 1.0\n",
       "[Drill]\nunit=1\nfmtLineIni0=\nfmtLineIni1=\nfmtLineIni2=\nfmtTool=T%d R%.3f%c\n"
       "fmtLine=X%.3f Y%.3f\n"},
      {"format-conversion", kMetric, "T1 1.0\n",
       "[Drill]\nunit=1\nfmtLineIni0=\nfmtLineIni1=\nfmtLineIni2=\nfmtTool=T%d R%.3f%c\n"
       "fmtLine=X%d Y%.3f%c\n"},
      {"format-bar", kMetric, "T1 1.0\n",
       "[Drill]\nunit=1\nfmtLineIni0=\nfmtLineIni1=\nfmtLineIni2=\nfmtTool=T%d R%.3f%c\n"
       "fmtLine=X%.3f Y%.3f|%c\n"},
      {"value-cut", kMetric, "T1 1.0\n",
       "[Drill]\nunit=1\nfmtLineIni0=\nfmtLineIni1=\nfmtLineIni2=\nfmtTool=T%d R%.3f%c\n"
       "fmtLine=X%.3f Y%.3f%c" +
           std::string(100, '-') + "\n"},
      {"number-form", kMetric, "T1 1.0\n", kMm + "ofs=5,5\n"},
      {"unit-value", kMetric, "T1 1.0\n", "[Drill]\nunit=-1\n"},
      {"coord-fix-range", kMetric, "T1 1.0\n", "[Drill]\nunit=1\ndrillCoordFix=30000\n" + kFormats},
      {"early-end", kMetric + "X3.0\x1AY1.0\nX4.0Y1.0\n"},
      {"missing-line-break", kMetric + "X3.0Y1.0"},
      {"comment-encoding", kHeader + ";caf\xE9\n" + kBody},
  };
  return fixtures;
}

// Walks the registered rules, not the fixtures, so a new rule without an entry above fails by its
// name.
TEST(CheckCodes, EveryRegisteredCodeIsDrawnByItsFixture) {
  for (const check::Kind& kind : check::kRules) {
    SCOPED_TRACE(kind.code);
    const auto fixture = std::ranges::find(Fixtures(), kind.code, &CodeFixture::code);
    // This has to stop the test, because the iterator is dereferenced below.
    ASSERT_NE(fixture, Fixtures().end()) << "no fixture draws " << kind.code;
    // A fresh directory for each rule keeps the files of one fixture apart from those of the next.
    TempDir dir;
    std::vector<std::string> args = {"--format=json"};
    if (fixture->table) {
      args.emplace_back("-t");
      args.push_back(dir.Write("tools.txt", *fixture->table));
    }
    if (fixture->profile) {
      args.emplace_back("-s");
      args.push_back(dir.Write("profile.ini", *fixture->profile));
    }
    args.push_back(dir.Write("drill.drl", fixture->drill));
    const CheckOutput output = RunCheckCommand(args);
    // The code has to be present, but other findings may stand beside it. The error output is
    // printed too, because a refused file can leave the report empty.
    EXPECT_FALSE(output.Of(std::string(kind.code)).empty()) << output.out << output.err;
  }
  // The loop has found a fixture for each rule, so with distinct codes an equal count leaves no
  // room for a fixture of an unknown code or a second one of the same code.
  EXPECT_EQ(Fixtures().size(), std::size(check::kRules)) << "a fixture for a code not registered";
}

}  // namespace
}  // namespace kaltrovin::test
