// A whole run on drill data, tool table and profile made from one input:
//   profile 0xFF tool table 0xFF drill data
// (a part whose separator is missing is empty). Besides what the sanitizers see, the run must
// write as many tool and coordinate lines as the drill data calls for.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "fuzz/expected_body.h"
#include "fuzz/memory_file.h"
#include "fuzz/memory_platform.h"
#include "fuzz/take_part.h"
#include "run/run.h"

namespace kaltrovin::fuzz {
namespace {

// Profile, tool table and drill data stand in the input in that order, each ended by this byte.
constexpr char kPartEnd = '\xFF';

class LineCounter : public RunObserver {
 public:
  void ToolLine(std::int32_t, double) override { ++counts.toolLines; }
  void CoordinateLine(double, double, bool, std::size_t) override { ++counts.coordinateLines; }
  BodyCounts counts;
};

}  // namespace
}  // namespace kaltrovin::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kaltrovin;
  using namespace kaltrovin::fuzz;
  static MemoryFile drillFile("drill");
  static MemoryFile toolTableFile("tools");
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string_view profile = TakePart(input, kPartEnd);
  std::string_view toolTable = TakePart(input, kPartEnd);
  std::string_view drillData = input;
  drillFile.Set(drillData);
  toolTableFile.Set(toolTable);

  MemoryPlatform platform(profile);
  ModuleState state;
  LineCounter lines;
  const RunOutcome outcome =
      Run({drillFile.path(), "/dev/null", toolTableFile.path(), "profile.ini"}, platform, state,
          &lines);
  BodyCounts expected = ExpectedBody(drillData);
  if (!outcome.programComplete || lines.counts != expected) {
    std::fprintf(stderr,
                 "program complete %d; tool lines %llu, expected %llu; coordinate lines %llu, "
                 "expected %llu\n",
                 outcome.programComplete, static_cast<unsigned long long>(lines.counts.toolLines),
                 static_cast<unsigned long long>(expected.toolLines),
                 static_cast<unsigned long long>(lines.counts.coordinateLines),
                 static_cast<unsigned long long>(expected.coordinateLines));
    __builtin_trap();
  }
  return 0;
}
