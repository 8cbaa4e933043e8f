/*
 * Takes a drill through preparation and conversion and measures how far the program's holes lie
 * from the prepared ones. The prepared text goes to temporary files and is converted twice, once
 * as written and once without its mark and units line, and it is also read back directly by the
 * reader. Results are compared hole by hole in order, and the largest deviations in millimetres
 * are kept.
 */
#include "prepare/round_trip.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "cli/convert/drill_record.h"
#include "cli/prepare/prepare.h"
#include "run/run.h"
#include "settings/drill_settings.h"
#include "support/recording_platform.h"
#include "support/test_files.h"

namespace kaltrovin::test {

RoundTrip PrepareAndConvert(const excellon::Drill& drill, const std::string& profileText,
                            excellon::Units machineUnits, const prepare::Placement& placement,
                            bool optimise) {
  TempDir dir;
  const std::string settingsFile = dir.Write("profile.ini", profileText);
  RecordingPlatform platform;
  const prepare::MachineProfile profile =
      prepare::ReadMachineProfile(platform, settingsFile.c_str(), machineUnits);
  prepare::PreparedDrill prepared =
      prepare::PrepareDrill(drill, profile, placement, optimise, "drill.drl");
  RoundTrip result;
  result.holes = prepared.drill.holes.size();
  // Without files there is nothing to convert, so only the hole count and the failure are filled
  // in.
  if (!prepared.preparation.files) {
    result.failure = prepared.preparation.failure;
    return result;
  }
  const std::string drillFile = dir.Write("prepared.drl", prepared.preparation.files->drill);
  const std::string toolsFile = dir.Write("tools.txt", prepared.preparation.files->toolTable);
  const std::string target = dir.File("program.plv");
  ModuleState state;
  DrillRecord record(true);
  Run({drillFile.c_str(), target.c_str(), toolsFile.c_str(), settingsFile.c_str()}, platform, state,
      &record);
  const std::string unmarkedFile =
      dir.Write("unmarked.drl", WithoutMark(prepared.preparation.files->drill));
  const std::string unmarkedTarget = dir.File("unmarked.plv");
  // A fresh state keeps whatever the first conversion left in its own from reaching the second.
  ModuleState unmarkedState;
  Run({unmarkedFile.c_str(), unmarkedTarget.c_str(), toolsFile.c_str(), settingsFile.c_str()},
      platform, unmarkedState);
  // The header names the drill file: the same name for both, so that only the lines differ.
  std::string unmarkedProgram = ReadBytes(unmarkedTarget);
  const std::size_t name = unmarkedProgram.find("unmarked.drl");
  if (name != std::string::npos) {
    unmarkedProgram.replace(name, 12, "prepared.drl");
  }
  result.sameWithoutMark = unmarkedProgram == ReadBytes(target);
  const excellon::Drill reread = excellon::ReadExcellon(prepared.preparation.files->drill);
  // Unequal counts give infinity, which also keeps the loop from pairing holes by index.
  result.worstReread = reread.holes.size() == prepared.drill.holes.size() ? 0 : INFINITY;
  for (std::size_t i = 0; i < reread.holes.size() && std::isfinite(result.worstReread); ++i) {
    result.worstReread =
        std::max({result.worstReread, std::abs(reread.holes[i].x - prepared.drill.holes[i].x),
                  std::abs(reread.holes[i].y - prepared.drill.holes[i].y)});
  }
  // The platform is shared, so this counts the boxes from both conversions and from reading the
  // profile.
  result.messages = platform.boxes.size();
  result.programHoles = record.Holes().size();
  if (result.programHoles != result.holes) {
    result.worstPosition = INFINITY;
    return result;
  }
  const DrillSettings settings = ReadDrillSettings(platform, settingsFile.c_str());
  const double millimetresPer = excellon::MillimetresPer(machineUnits);
  std::map<int, double> diameterOf;
  for (const excellon::Tool& tool : drill.tools) {
    diameterOf[tool.number] = tool.diameter;
  }
  for (std::size_t i = 0; i < result.holes; ++i) {
    const excellon::Hole& expected = prepared.drill.holes[i];
    const Hole& got = record.Holes()[i];
    // The offset is in machine units and comes off before scaling: with inches, an offset of 1 and
    // a program X of 3, the hole is at (3 - 1) * 25.4 = 50.8 mm.
    const double dx = (got.x - settings.ofsX) * millimetresPer - expected.x;
    const double dy = (got.y - settings.ofsY) * millimetresPer - expected.y;
    result.worstPosition = std::max({result.worstPosition, std::abs(dx), std::abs(dy)});
    auto diameter = diameterOf.find(expected.tool);
    // Such a hole still counts towards the worst position, but has no diameter to compare.
    if (diameter == diameterOf.end()) {
      ++result.holesWithoutDiameter;
      continue;
    }
    // A hole with no tool gets radius 0, so its error is the whole diameter: 0.8 mm for a 0.8 mm
    // tool.
    const double radius = got.hasTool ? record.Tools().at(got.Tool()).radius : 0.0;
    result.worstDiameter =
        std::max(result.worstDiameter, std::abs(2 * radius * millimetresPer - diameter->second));
  }
  return result;
}

std::string WithoutMark(const std::string& preparedDrill) {
  std::string out;
  std::size_t start = 0;
  while (start < preparedDrill.size()) {
    std::size_t end = preparedDrill.find('\n', start);
    // The end lies past the line break, so a dropped line takes its break along; a last line
    // without one runs to the end of the text.
    end = end == std::string::npos ? preparedDrill.size() : end + 1;
    const std::string_view line(preparedDrill.data() + start, end - start);
    if (!line.starts_with("M71") && !line.starts_with("M72") && !line.starts_with(";kaltrovin")) {
      out += line;
    }
    start = end;
  }
  return out;
}

}  // namespace kaltrovin::test
