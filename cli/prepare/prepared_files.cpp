#include "cli/prepare/prepared_files.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

#include "cli/common/decimal_text.h"
#include "excellon/prepared_mark.h"
#include "translate/line_reader.h"
#include "translate/module_state.h"

namespace kaltrovin::prepare {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

std::string ProfileText(const MachineProfile& profile) {
  return "unit " + ShortestText(profile.unit) + " and drillCoordFix " +
         std::to_string(profile.drillCoordFix);
}

std::string CoordinateFaultText(CarryFault fault, const MachineProfile& profile) {
  switch (fault) {
    case CarryFault::NeedsSign:
      return "fixed-width digits carry no sign (--origin min moves every hole to positive "
             "coordinates)";
    case CarryFault::TooLarge:
      return "it needs more than " + std::to_string(profile.drillCoordFix) + " digits";
    case CarryFault::Imprecise:
      return "the profile's steps of " +
             ShortestText(profile.unit * excellon::MillimetresPer(profile.machineUnits)) +
             " mm come no nearer to it than 0.001 mm";
    case CarryFault::NotFinite:
      break;
  }
  return "unit " + ShortestText(profile.unit) + " gives no number for it";
}

// The tools that drill holes, by file number, with their diameters where the file has them.
std::map<int, ToolUse> ToolUses(const excellon::Drill& drill) {
  std::map<int, ToolUse> uses;
  std::set<std::size_t> paths;  // of the slots drilled
  ToolUse* use = nullptr;       // the last hole's: the holes come tool by tool
  for (const excellon::Hole& hole : drill.holes) {
    if (!use || use->fileNumber != hole.tool) {
      auto [entry, added] = uses.try_emplace(hole.tool);
      use = &entry->second;
      if (added) {
        use->fileNumber = hole.tool;
        use->firstLine = hole.line;
      }
    }
    if (hole.slot == excellon::kNoSlot) {
      ++use->holes;
      continue;
    }
    ++use->hits;
    use->slots += paths.insert(drill.slots.at(hole.slot).path).second ? 1 : 0;
  }
  for (const excellon::Tool& tool : drill.tools) {
    if (auto found = uses.find(tool.number); found != uses.end()) {
      found->second.diameter = tool.diameter;
    }
  }
  return uses;
}

// The lines that say what the file is: the units, where the profile's are a power of ten of
// millimetres or inches, and the mark of the profile values it is written for.
std::string MarkLines(const MachineProfile& profile) {
  const excellon::PreparedFor mark{profile.unit, profile.drillCoordFix, profile.machineUnits};
  std::string lines(excellon::PreparedUnitsLine(mark));
  if (!lines.empty()) {
    lines += kLineEnd;
  }
  return lines + excellon::PreparedMarkLine(mark) + std::string(kLineEnd);
}

// Why the first hole that the profile cannot carry fails the preparation.
std::string HoleFailure(const excellon::Hole& hole, CarryFault fault, const MachineProfile& profile,
                        const SourceLines& sources) {
  const std::string_view what = hole.slot == excellon::kNoSlot ? "the hole" : "the slot's hit";
  return sources.Where(hole.line) + ": " + std::string(what) + " at X " + MillimetreText(hole.x) +
         ", Y " + MillimetreText(hole.y) + " cannot be written for " + ProfileText(profile) + ": " +
         CoordinateFaultText(fault, profile);
}

// Where the drill file's text goes as it is made: gathered in a buffer of its own and passed on
// in large pieces, to a stream (so that the text is never held whole) or to a text. A line is
// one copy into the buffer.
class DrillText {
 public:
  DrillText(std::string& text, std::FILE* stream) : text_(text), stream_(stream) {}

  void Put(std::string_view piece) {
    if (buffer_.size() - used_ < piece.size()) {
      Flush();
    }
    std::memcpy(buffer_.data() + used_, piece.data(), piece.size());
    used_ += piece.size();
  }

  // Passes on what the buffer holds. A write error stays on the stream, which its writer asks
  // before putting the file in place.
  void Flush() {
    if (stream_) {
      std::fwrite(buffer_.data(), 1, used_, stream_);
    } else {
      text_.append(buffer_.data(), used_);
    }
    used_ = 0;
  }

 private:
  std::string& text_;
  std::FILE* stream_;
  std::vector<char> buffer_ = std::vector<char>(std::size_t{1} << 16);  // longer than any line
  std::size_t used_ = 0;
};

// The drill file: a tool line before the first hole and wherever the tool changes, and X and Y
// of each hole, written to stream or, where there is none, kept in the files. Fails at the hole
// the profile cannot carry that comes first in the sources, counting all.
Preparation WriteDrill(const excellon::Drill& drill, const ToolRenumbering& renumbering,
                       const MachineProfile& profile, const SourceLines& sources,
                       std::FILE* stream) {
  const CoordinateWriter writer(profile);
  PreparedFiles files;
  DrillText text(files.drill, stream);
  text.Put(MarkLines(profile));
  std::string failure;
  std::size_t faults = 0;
  std::size_t failedLine = 0;
  bool decimalsWouldCarry = false;
  std::optional<int> currentTool;  // the file's number of the tool of the lines written
  // A hole's line, built backwards from its end: X, its digits, Y, its digits, CR LF.
  std::vector<char> line(2 * writer.MaxText() + 4);
  char* const lineEnd = line.data() + line.size();
  for (const excellon::Hole& hole : drill.holes) {
    char* start = std::copy_backward(kLineEnd.begin(), kLineEnd.end(), lineEnd);
    bool written = !writer.WriteCoordinateBefore(hole.y, start);
    if (written) {
      *--start = 'Y';
      written = !writer.WriteCoordinateBefore(hole.x, start);
      *--start = 'X';
    }
    if (!written) {
      // Off the line's path: the faults of both numbers, for the message.
      const std::optional<CarryFault> x = writer.Coordinate(hole.x).fault;
      const std::optional<CarryFault> y = writer.Coordinate(hole.y).fault;
      if (faults++ == 0 || hole.line < failedLine) {
        failure = HoleFailure(hole, x ? *x : *y, profile, sources);
        failedLine = hole.line;
      }
      decimalsWouldCarry =
          decimalsWouldCarry || (x != CarryFault::NotFinite && y != CarryFault::NotFinite);
      continue;
    }
    if (hole.tool != currentTool) {
      text.Put("T" + std::to_string(TableNumber(renumbering, hole.tool)) + std::string(kLineEnd));
      currentTool = hole.tool;
    }
    text.Put(std::string_view(start, static_cast<std::size_t>(lineEnd - start)));
  }
  text.Flush();
  if (faults > 1) {
    failure += "; so are " + std::to_string(faults - 1) + " more holes";
  }
  if (decimalsWouldCarry && profile.drillCoordFix != 0) {
    // drillCoordFix governs only how the conversion reads coordinates, not the program.
    failure +=
        "; drillCoordFix=0 (decimal numbers) carries every position and changes nothing "
        "in the program";
  }
  if (faults > 0) {
    return {std::nullopt, failure};
  }
  return {std::move(files), {}};
}

// Adds the tool table: a line "T<number> <diameter>" per tool that has a diameter.
std::optional<std::string> AddToolTable(PreparedFiles& files, const MachineProfile& profile,
                                        const SourceLines& sources) {
  const CoordinateWriter writer(profile);
  for (const ToolUse& use : files.tools) {
    if (!use.diameter) {
      continue;
    }
    const LiteralNumber diameter = writer.Diameter(*use.diameter);
    if (diameter.fault) {
      return sources.Names() + ": the diameter " + MillimetreText(*use.diameter) + " of tool " +
             std::to_string(use.fileNumber) + " cannot be written for ddmUnit " +
             ShortestText(profile.ddmUnit);
    }
    files.toolTable +=
        "T" + std::to_string(use.tableNumber) + " " + diameter.text + std::string(kLineEnd);
  }
  return std::nullopt;
}

}  // namespace

std::string MillimetreText(double millimetres) {
  // Beyond any board, the digits would fill a line: 1e+308, inf.
  constexpr double kLongest = 1e12;
  return (std::abs(millimetres) < kLongest ? DecimalText(millimetres, 3)
                                           : ShortestText(millimetres)) +
         " mm";
}

Preparation WritePrepared(const excellon::Drill& drill, const MachineProfile& profile,
                          const SourceLines& sources, std::FILE* drillStream) {
  if (!CoordinateWriter(profile).FitsLine()) {
    return {std::nullopt, sources.Names() + ": drillCoordFix " +
                              std::to_string(profile.drillCoordFix) +
                              " makes a hole's line longer than the " +
                              std::to_string(kMaxLineLength) + " characters the conversion reads"};
  }
  std::map<int, ToolUse> uses = ToolUses(drill);
  std::set<int> used;
  for (const auto& [number, use] : uses) {
    used.insert(number);
  }
  std::optional<ToolRenumbering> renumbering = RenumberTools(used);
  if (!renumbering) {
    return {std::nullopt, sources.Names() + ": " + std::to_string(used.size()) +
                              " tools drill holes: too many for the tool table's numbers 1 to " +
                              std::to_string(kMaxToolNo)};
  }
  Preparation preparation = WriteDrill(drill, *renumbering, profile, sources, drillStream);
  if (!preparation.files) {
    return preparation;
  }
  PreparedFiles& files = *preparation.files;
  for (auto& [number, use] : uses) {
    use.tableNumber = TableNumber(*renumbering, number);
    files.tools.push_back(use);
  }
  std::ranges::sort(files.tools, {}, &ToolUse::tableNumber);
  if (std::optional<std::string> failure = AddToolTable(files, profile, sources)) {
    return {std::nullopt, std::move(*failure)};
  }
  return preparation;
}

}  // namespace kaltrovin::prepare
