// check's advice, applied: the profile that takes every value check suggests converts the drill
// file with the module's run so that each hole lands where the file means it, and each tool
// line carries the radius of the file's diameter.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "check/check_harness.h"
#include "excellon/excellon.h"
#include "run/run.h"
#include "support/recording_platform.h"
#include "support/test_files.h"

namespace kaltrovin::test {
namespace {

constexpr double kTolerance = 0.001;  // mm
const std::string kFormats = "fmtTool=T%d R%.4f%c\nfmtLine=X%.4f Y%.4f%c\n";

// The program's holes and the radius of the tool that drills each, in the order of the program.
class ProgramHoles final : public RunObserver {
 public:
  struct Drilled {
    double x;
    double y;
    double radius;
  };

  void ToolLine(std::int32_t /*toolNo*/, double radius) override { radius_ = radius; }
  void CoordinateLine(double x, double y, bool /*letterWithoutNumber*/,
                      std::size_t /*sourceLine*/) override {
    holes.push_back({x, y, radius_});
  }

  std::vector<Drilled> holes;

 private:
  double radius_ = 0;
};

// The values check suggests, as profile lines ahead of the profile's own: the profile reader
// takes the first line of a key.
std::string AdvisedLines(const CheckOutput& output) {
  static const std::regex kAdvice(R"re(\{"setting":"(\w+)","suggested":"([^"]*)"\})re");
  std::string lines;
  for (const Reported& finding : output.findings) {
    for (std::sregex_iterator it(finding.advice.begin(), finding.advice.end(), kAdvice), end;
         it != end; ++it) {
      lines += (*it)[1].str() + "=" + (*it)[2].str() + "\n";
    }
  }
  return lines;
}

struct AdviceCase {
  const char* what;
  std::string drill;
  std::string table;
  std::string profile;  // besides the formats
  const char* code;     // the finding whose advice mends the profile
};

TEST(CheckAdvice, TheAdvisedProfileConvertsTheFileAsItIsMeant) {
  const AdviceCase cases[] = {
      {"trailing zeros kept, read with the default unit",
       "M48\n;FILE_FORMAT=2:4\nINCH,TZ\nT1C0.0300\n%\nT1\nX16910Y10810\nX1691Y1081\nM30\n",
       "T1 0.762\n", "", "hole-position"},
      {"leading zeros kept, read as decimal numbers",
       "M48\n;FILE_FORMAT=2:4\nINCH,LZ\nT1C0.0300\n%\nT1\nX0024Y00236\nX01Y02\nM30\n", "T1 0.762\n",
       "", "hole-position"},
      {"decimal points read with a fixed width",
       "M48\nMETRIC\nT1C0.800\n%\nT1\nX1.5Y2.5\nX10.0Y20.0\nX5.0Y7.0\nM30\n", "T1 0.8\n",
       "unit=1\ndrillCoordFix=6\n", "hole-position"},
      {"a tool table in inches",
       "M48\nMETRIC\nT1C0.800\nT2C1.000\n%\nT1\nX1.0Y1.0\nT2\nX2.0Y2.0\nM30\n",
       "T1 0.0315\nT2 0.03937\n", "unit=1\n", "ddm-unit"},
      {"a decimal comma", "M48\nINCH\nT1C0.0315\n%\nT1\nX1.0Y1.0\nX2.5Y3.5\nM30\n", "T1 0.8001\n",
       "unit=25,4\n", "number-form"},
  };
  for (const AdviceCase& c : cases) {
    SCOPED_TRACE(c.what);
    const CheckOutput before = CheckFiles({c.drill, c.table, kFormats + c.profile});
    ASSERT_FALSE(before.Of(c.code).empty()) << before.out;
    const std::string advised = AdvisedLines(before);
    ASSERT_FALSE(advised.empty()) << before.out;

    TempDir dir;
    const std::string drillFile = dir.Write("drill.drl", c.drill);
    const std::string tableFile = dir.Write("tools.txt", c.table);
    const std::string profileFile =
        dir.Write("profile.ini", "[Drill]\n" + advised + kFormats + c.profile);
    const std::string target = dir.File("program.plv");
    RecordingPlatform platform;
    ModuleState state;
    ProgramHoles program;
    kaltrovin::Run({drillFile.c_str(), target.c_str(), tableFile.c_str(), profileFile.c_str()},
                   platform, state, &program);
    EXPECT_TRUE(platform.boxes.empty());

    const excellon::Drill meant = excellon::ReadExcellon(c.drill);
    ASSERT_EQ(program.holes.size(), meant.holes.size()) << advised;
    for (std::size_t i = 0; i < meant.holes.size(); ++i) {
      const excellon::Hole& hole = meant.holes[i];
      EXPECT_NEAR(program.holes[i].x, hole.x, kTolerance) << advised << "hole " << i;
      EXPECT_NEAR(program.holes[i].y, hole.y, kTolerance) << advised << "hole " << i;
      for (const excellon::Tool& tool : meant.tools) {
        if (tool.number == hole.tool) {
          EXPECT_NEAR(2 * program.holes[i].radius, tool.diameter, kTolerance) << advised;
        }
      }
    }
  }
}

}  // namespace
}  // namespace kaltrovin::test
