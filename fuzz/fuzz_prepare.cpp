// `kaltrovin prepare` on any drill file, for a profile, placement and board options (a rack, a
// panel, the order of the tools) chosen by the input's first four bytes:
//   drillCoordFix unit placement options, then the drill data.
// Besides what the sanitizers see: whatever prepare writes, the conversion's literal reading of it
// (ReadDrillLine, ScanToolTableLine, times unit and ddmUnit) gives every hole, in order, to within
// the carry tolerance in the machine's units, and each tool's diameter; no line is longer than the
// conversion reads.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/prepare/prepare.h"
#include "excellon/excellon.h"
#include "translate/drill_line.h"
#include "translate/line_reader.h"
#include "translate/tool_table.h"

namespace {

using namespace kaltrovin;
using namespace kaltrovin::prepare;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  __builtin_trap();
}

// The CR LF lines of a prepared file.
template <typename Visit>
void ForEachLine(std::string_view text, Visit visit) {
  while (!text.empty()) {
    const std::size_t end = text.find("\r\n");
    if (end == std::string_view::npos) {
      Fail("a line without CR LF");
    }
    if (end > kMaxLineLength) {
      Fail("a line longer than the conversion reads");
    }
    visit(text.substr(0, end));
    text.remove_prefix(end + 2);
  }
}

// In the machine's units, as the conversion computes (coordinate times unit): converting its
// result to millimetres would add a rounding of its own, larger than the tolerance far out.
bool Near(double got, double expectedMm, double millimetresPerUnit) {
  return std::abs(got - expectedMm / millimetresPerUnit) <= kCarryToleranceMm / millimetresPerUnit;
}

// The drill file as the translation reads it: modal tool and coordinates, a hole per line with
// an X or a Y.
void CheckDrill(const PreparedDrill& prepared, const MachineProfile& profile,
                std::map<int, int>& tableNumberOf) {
  const double perUnit = excellon::MillimetresPer(profile.machineUnits);
  std::string digitBuf(static_cast<std::size_t>(profile.drillCoordFix) + 1, '\0');
  std::size_t hole = 0;
  int tool = 0;
  double x = 0;
  double y = 0;
  ForEachLine(prepared.preparation.files->drill, [&](std::string_view line) {
    const DrillLine fields = ReadDrillLine(line, profile.drillCoordFix, digitBuf);
    if (fields.letters.toolNo) {
      tool = *fields.letters.toolNo;
    }
    const bool hasX = fields.letters.x != std::string_view::npos;
    const bool hasY = fields.letters.y != std::string_view::npos;
    x = hasX ? fields.x : x;
    y = hasY ? fields.y : y;
    if (!hasX && !hasY) {
      return;
    }
    if (hole == prepared.drill.holes.size()) {
      Fail("more coordinate lines than holes");
    }
    const excellon::Hole& expected = prepared.drill.holes[hole++];
    if (!Near(x * profile.unit, expected.x, perUnit) ||
        !Near(y * profile.unit, expected.y, perUnit)) {
      Fail("a hole is written off its position");
    }
    if (!InRadiusTable(tool)) {
      Fail("a tool number outside the tool table");
    }
    auto [entry, added] = tableNumberOf.try_emplace(expected.tool, tool);
    if (entry->second != tool) {
      Fail("the holes of one tool are written with two tool numbers");
    }
  });
  if (hole != prepared.drill.holes.size()) {
    Fail("fewer coordinate lines than holes");
  }
}

void CheckToolTable(const PreparedDrill& prepared, const MachineProfile& profile,
                    const std::map<int, int>& tableNumberOf) {
  const double perUnit = excellon::MillimetresPer(profile.machineUnits);
  std::map<int, double> diameterOf;
  ForEachLine(prepared.preparation.files->toolTable, [&](std::string_view line) {
    const ToolTableLine scanned = ScanToolTableLine(line);
    if (!scanned.toolNo || !scanned.diameter) {
      Fail("a tool table line without tool or diameter");
    }
    diameterOf[*scanned.toolNo] = *scanned.diameter * profile.ddmUnit;
  });
  for (const excellon::Tool& tool : prepared.drill.tools) {
    auto used = tableNumberOf.find(tool.number);
    if (used == tableNumberOf.end()) {
      continue;
    }
    auto written = diameterOf.find(used->second);
    if (written == diameterOf.end() || !Near(written->second, tool.diameter, perUnit)) {
      Fail("a tool's diameter is not in the tool table");
    }
  }
}

}  // namespace

// The holes a file may expand to here. Every line kind and every step of the board's making is
// reached with a few dozen; beyond, repeat codes and slots of a few bytes each make hundreds of
// thousands of holes, whose reading, placing, writing and checking would take nearly all of the
// fuzzer's time. A file beyond it meets the refusal of the hole limit, which is fuzzed with it.
constexpr std::size_t kMaxHoles = 200;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) {
    return 0;
  }
  constexpr double kUnits[] = {1, 0.0254, 0.00254, 0.001, 0.01, 0.0001, 25.4, 0.3, 0, -0.01};
  constexpr double kDdmUnits[] = {1, 0.1, 25.4, 0.001};
  MachineProfile profile;
  profile.drillCoordFix = static_cast<std::int16_t>(data[0] % 12);
  profile.unit = kUnits[data[1] % std::size(kUnits)];
  profile.ddmUnit = kDdmUnits[(data[3] >> 1) % std::size(kDdmUnits)];
  profile.machineUnits = data[2] & 1 ? excellon::Units::Inch : excellon::Units::Millimetre;
  BoardOptions options;
  options.placement.mirror = static_cast<Mirror>((data[2] >> 1) % 3);
  options.placement.rotation = 90 * ((data[2] >> 3) % 4);
  options.placement.origin.atMinimum = (data[2] & 0x20) != 0;
  options.rackMissing = (data[2] & 0x40) != 0 ? RackMissing::Leave : RackMissing::Fail;
  if ((data[3] & 0x40) != 0) {
    static const std::optional<Rack> rack =
        ReadRack("0.3\n0.5\n0.8\n1.0\n1.5\n3.2\n", "rack.txt").rack;
    options.rack = rack;
    options.tolerance = {0.2, 0.5};
  }
  options.order = static_cast<ToolOrder>(((data[3] >> 3) % 4) % (options.rack ? 3 : 2));
  if ((data[3] & 0x20) != 0) {
    options.panel.columns = 2;
    options.panel.rows = 2;
  }
  options.mergePlating = (data[3] & 0x80) != 0;
  options.platingAllowance = (data[2] & 0x80) != 0 ? 0.1 : 0;

  const std::string_view text(reinterpret_cast<const char*>(data) + 4, size - 4);
  static const excellon::ReadOptions reading = [] {
    excellon::ReadOptions options;
    options.maxHoles = kMaxHoles;
    return options;
  }();
  std::optional<BoardFile> file = ReadBoardText("fuzz-PTH.drl", std::string(text), reading);
  if (!file) {
    return 0;  // refused before anything is prepared, as the command refuses it
  }
  // The tour on at most kMaxToured holes: every part of it is reached with fewer (the exhaustive
  // path up to 7 places, beyond it the local search with its full 16 neighbours and its kicks,
  // and the tree of places split beyond its leaves of 16), and the kicks, one per place, make its
  // time grow with the square of the places: more would take most of the fuzzer's time (the
  // tests and the bench take the tour to 10^6 holes).
  constexpr std::size_t kMaxToured = 20;
  options.optimise =
      (data[3] & 1) != 0 && file->drill.holes.size() * options.panel.Boards() <= kMaxToured;
  std::vector<BoardFile> files;
  files.push_back(std::move(*file));
  PreparedBoard board = PrepareBoard(std::move(files), profile, options);
  const PreparedDrill prepared{std::move(board.program), std::move(board.preparation), {}};
  if (!prepared.preparation.files) {
    if (prepared.preparation.failure.empty()) {
      Fail("a refusal without a message");
    }
    return 0;
  }
  std::map<int, int> tableNumberOf;
  CheckDrill(prepared, profile, tableNumberOf);
  CheckToolTable(prepared, profile, tableNumberOf);
  return 0;
}
