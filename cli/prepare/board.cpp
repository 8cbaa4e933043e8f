#include "cli/prepare/board.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <numeric>
#include <set>
#include <span>
#include <tuple>
#include <unordered_map>

#include "cli/common/decimal_text.h"
#include "cli/common/words.h"
#include "cli/prepare/slot_tour.h"
#include "cli/prepare/travel_order.h"

namespace kaltrovin::prepare {
namespace {

using excellon::Hole;

// A tool without a diameter is like no other.
bool SameSize(const std::optional<double>& a, const std::optional<double>& b) {
  return a && b && std::abs(*a - *b) <= kSameSizeMm;
}

// Plated holes first, unplated ones last, where one drill drills both.
int KindRank(Plating plating) {
  switch (plating) {
    case Plating::Plated:
      return 0;
    case Plating::Unknown:
    case Plating::Mixed:
      return 1;
    case Plating::NonPlated:
      break;
  }
  return 2;
}

// The board's tools that have a size, by their size.
using ToolsBySize = std::multimap<double, std::size_t>;

// The board tool that drills a tool of a file: one of the same size and kind, else a new one.
std::size_t BoardToolFor(std::vector<BoardTool>& tools, ToolsBySize& bySize, ToolSource source,
                         const std::optional<double>& finished, const BoardOptions& options) {
  std::optional<double> size = finished;
  if (size && source.plating.plating == Plating::Plated) {
    *size += options.platingAllowance;
  }
  if (size) {
    for (auto it = bySize.lower_bound(*size - kSameSizeMm);
         it != bySize.end() && it->first <= *size + kSameSizeMm; ++it) {
      BoardTool& tool = tools[it->second];
      if (!SameSize(tool.size, size) || tool.slots != source.slots ||
          (!options.mergePlating && tool.plating != source.plating.plating)) {
        continue;
      }
      if (tool.plating != source.plating.plating) {
        tool.plating = Plating::Mixed;
      }
      tool.sources.push_back(source);
      return it->second;
    }
    bySize.emplace(*size, tools.size());
  }
  tools.push_back(
      {{source}, finished, size, source.plating.plating, source.slots, 0, {}, false, 0});
  return tools.size() - 1;
}

// Adds a file's slots to the board's, their paths moved with them; returns what their indices
// are moved by.
std::size_t AddSlots(const std::vector<excellon::Slot>& slots, std::vector<excellon::Slot>& board) {
  const std::size_t offset = board.size();
  for (excellon::Slot slot : slots) {
    slot.path += offset;
    board.push_back(slot);
  }
  return offset;
}

// Takes the holes of every file into one list, which is the first file's (moved, not copied),
// and frees the files' own: the board holds each hole once.
std::vector<Hole> TakeHoles(PreparedBoard& board) {
  std::vector<Hole> holes;
  for (BoardFile& file : board.files) {
    std::vector<Hole>& own = file.drill.holes;
    board.fileHoles.push_back(own.size());
    if (holes.empty()) {
      holes = std::move(own);
    } else {
      holes.insert(holes.end(), own.begin(), own.end());
    }
    std::vector<Hole>().swap(own);
  }
  return holes;
}

// Adds the tools of a file, counted in the order of their first hole, to the board's: each to a
// board tool of the same size and kind, else a new one. Returns the board tool of each.
std::vector<std::size_t> AddFileTools(PreparedBoard& board, ToolsBySize& bySize, std::size_t file,
                                      const ToolTally& tally, std::size_t lineOffset,
                                      const BoardOptions& options) {
  const BoardFile& boardFile = board.files[file];
  std::map<int, double> diameterOf;
  for (const excellon::Tool& tool : boardFile.drill.tools) {
    diameterOf[tool.number] = tool.diameter;
  }
  std::vector<std::size_t> boardTools;
  for (const ToolUse& use : tally.Tools()) {
    auto diameter = diameterOf.find(use.fileNumber);
    const std::size_t count = use.holes + use.hits;
    const ToolSource source{file,
                            use.fileNumber,
                            count,
                            use.firstLine + lineOffset,
                            boardFile.plating.Of(use.fileNumber),
                            use.hits > 0};
    const std::size_t index = BoardToolFor(
        board.tools, bySize, source,
        diameter == diameterOf.end() ? std::nullopt : std::optional<double>(diameter->second),
        options);
    board.tools[index].holes += count;
    boardTools.push_back(index);
  }
  return boardTools;
}

// The holes of every file, each with its board tool's index, its board line and its board
// slot; tallies are the files' tools.
std::vector<Hole> GatherBoard(const BoardOptions& options, PreparedBoard& board,
                              const std::vector<ToolTally>& tallies) {
  const std::vector<BoardFile>& files = board.files;
  std::vector<Hole> holes = TakeHoles(board);
  std::size_t first = 0;  // the file's first hole
  ToolsBySize bySize;
  for (std::size_t file = 0; file < files.size(); ++file) {
    const std::span<Hole> fileHoles(holes.data() + first, board.fileHoles[file]);
    first += fileHoles.size();
    const excellon::Drill& drill = files[file].drill;
    const std::size_t offset = board.sources.Add(files[file].name, drill.lines);
    const std::size_t slotOffset = AddSlots(drill.slots, board.program.slots);
    const std::vector<std::size_t> boardTools =
        AddFileTools(board, bySize, file, tallies[file], offset, options);
    std::map<int, std::size_t> boardToolOf;  // by the file's tool
    for (std::size_t i = 0; i < boardTools.size(); ++i) {
      boardToolOf[tallies[file].Tools()[i].fileNumber] = boardTools[i];
    }
    // The holes come tool by tool: each run of one tool is looked up once.
    std::optional<int> runTool;
    int boardTool = 0;
    for (Hole& hole : fileHoles) {
      if (hole.tool != runTool) {
        runTool = hole.tool;
        boardTool = static_cast<int>(boardToolOf.at(hole.tool));
      }
      hole.line += offset;
      if (hole.slot != excellon::kNoSlot) {
        hole.slot += static_cast<std::uint32_t>(slotOffset);
      }
      hole.tool = boardTool;
    }
  }
  return holes;
}

// How near two files' holes may be to be one hole (millimetres).
constexpr double kSameHole = 0.01;

// Places of a later file's holes that an earlier file drills as well, per pair of files and
// per whether both drill them with one tool of the program: the first such hole and the count.
struct SharedHoles {
  std::size_t line = 0;  // board line of the later file's hole
  std::size_t otherLine = 0;
  double x = 0;
  double y = 0;
  std::size_t count = 0;
};

// The cell, of a grid one tolerance wide, that a coordinate lies in; none far out or for no
// number.
std::optional<long long> CellOf(double v) {
  const double cell = std::floor(v / kSameHole);
  if (!(std::abs(cell) < 1e15)) {
    return std::nullopt;
  }
  return static_cast<long long>(cell);
}

std::uint64_t CellKey(long long cx, long long cy) {
  return static_cast<std::uint64_t>(cx) * 1000003U ^ static_cast<std::uint64_t>(cy);
}

// The earlier hole of another file within the tolerance of the hole, if any; one with the same
// program tool preferred.
std::optional<std::size_t> SharedWith(
    const std::vector<Hole>& holes, std::size_t index, long long cx, long long cy,
    const std::unordered_map<std::uint64_t, std::vector<std::size_t>>& grid,
    const PreparedBoard& board) {
  const Hole& hole = holes[index];
  const std::size_t file = board.sources.FileOf(hole.line);
  auto programTool = [&](const Hole& h) {
    return board.tools[static_cast<std::size_t>(h.tool)].number;
  };
  std::optional<std::size_t> match;
  for (long long dx = -1; dx <= 1; ++dx) {
    for (long long dy = -1; dy <= 1; ++dy) {
      auto cell = grid.find(CellKey(cx + dx, cy + dy));
      if (cell == grid.end()) {
        continue;
      }
      for (std::size_t j : cell->second) {
        const Hole& other = holes[j];
        if (board.sources.FileOf(other.line) == file ||
            std::hypot(other.x - hole.x, other.y - hole.y) > kSameHole + 1e-9) {
          continue;
        }
        if (programTool(other) == programTool(hole)) {
          return j;
        }
        match = match ? match : std::optional<std::size_t>(j);
      }
    }
  }
  return match;
}

// Warns once per pair of files of the places both drill with round holes. Where both drill a place
// with one tool of the program, the later file's hole is left out: the place is drilled once.
void MergeSharedHoles(std::vector<Hole>& holes, PreparedBoard& board) {
  std::unordered_map<std::uint64_t, std::vector<std::size_t>> grid;
  std::map<std::tuple<std::size_t, std::size_t, bool>, SharedHoles> shared;
  std::vector<bool> once(holes.size(), false);
  const SourceLines& sources = board.sources;
  for (std::size_t i = 0; i < holes.size(); ++i) {
    const Hole& hole = holes[i];
    const std::optional<long long> cx = CellOf(hole.x);
    const std::optional<long long> cy = CellOf(hole.y);
    if (!cx || !cy || hole.slot != excellon::kNoSlot) {
      continue;  // a slot's hits are its path's, whatever lies there
    }
    if (std::optional<std::size_t> match = SharedWith(holes, i, *cx, *cy, grid, board)) {
      const Hole& other = holes[*match];
      const bool sameTool = board.tools[static_cast<std::size_t>(other.tool)].number ==
                            board.tools[static_cast<std::size_t>(hole.tool)].number;
      if (sameTool) {
        once[i] = true;
        --board.tools[static_cast<std::size_t>(hole.tool)].holes;
      }
      SharedHoles& pair = shared[{sources.FileOf(other.line), sources.FileOf(hole.line), sameTool}];
      if (pair.count++ == 0) {
        pair = {hole.line, other.line, hole.x, hole.y, 1};
      }
    }
    // Real boards hold no more holes in a cell; the bound keeps a file that drills one place
    // over and over from making the search quadratic.
    constexpr std::size_t kMaxPerCell = 16;
    if (std::vector<std::size_t>& cell = grid[CellKey(*cx, *cy)]; cell.size() < kMaxPerCell) {
      cell.push_back(i);
    }
  }
  for (const auto& [key, pair] : shared) {
    const bool sameTool = std::get<2>(key);
    std::string text = std::string(kWarningPrefix) + sources.Where(pair.line) + ": the hole at X " +
                       MillimetreText(pair.x) + ", Y " + MillimetreText(pair.y) +
                       " is drilled by " + sources.Where(pair.otherLine) +
                       (sameTool ? " as well, with the same tool: it is drilled once"
                                 : " as well, with another tool: both are drilled");
    if (pair.count > 1) {
      text += " (" + Counted(pair.count, "hole") + " in all)";
    }
    board.warnings.push_back(text + "\n");
  }
  std::size_t i = 0;
  std::erase_if(holes, [&](const Hole&) { return once[i++]; });
}

// "tool T3", or "tool T3 (with b.drl T1)": a board tool by its first file's tool, which the
// message's place names, and the other files' tools merged with it.
std::string ToolText(const BoardTool& tool, const SourceLines& sources) {
  std::string text = "tool " + ToolName(tool.sources.front().number);
  std::string others;
  for (std::size_t i = 1; i < tool.sources.size(); ++i) {
    others += (others.empty() ? "" : ", ") + SourceName(tool.sources[i], sources);
  }
  return others.empty() ? text : text + " (with " + others + ")";
}

std::string DrillText(const RackDrill& drill) {
  return ToolName(drill.number) + " " + MillimetreText(drill.diameter);
}

// Why no drill of the rack fits a tool: its size, the sizes allowed, the nearest drills.
std::string MisfitText(const BoardTool& tool, const RackFit& fit, const Rack& rack,
                       const BoardOptions& options, const SourceLines& sources) {
  std::string text = sources.Where(tool.sources.front().firstLine) + ": " + ToolText(tool, sources);
  if (!tool.size) {
    return text + " has no diameter, so no drill of the rack can be chosen for it";
  }
  text += " (" + MillimetreText(*tool.finished);
  if (*tool.size != *tool.finished) {
    text += ", " + MillimetreText(*tool.size) + " to drill";
  }
  text += ") fits no drill of the rack from " +
          MillimetreText(*tool.size - options.tolerance.undersize) + " to " +
          MillimetreText(*tool.size + options.tolerance.oversize) + "; the nearest are " +
          (fit.below ? DrillText(rack[*fit.below]) : std::string("none")) + " below and " +
          (fit.above ? DrillText(rack[*fit.above]) : std::string("none")) + " above";
  return text;
}

// Maps each tool to its drill; the failure, where a tool fits none and may not be left out.
std::optional<std::string> FitRack(PreparedBoard& board, const Rack& rack,
                                   const BoardOptions& options) {
  std::vector<std::string> misfits;
  for (BoardTool& tool : board.tools) {
    const RackFit fit = tool.size ? FitDrill(rack, *tool.size, options.tolerance) : RackFit{};
    tool.drill = fit.drill;
    if (fit.drill) {
      continue;
    }
    const std::string text = MisfitText(tool, fit, rack, options, board.sources);
    if (options.rackMissing == RackMissing::Fail) {
      misfits.push_back(text);
      continue;
    }
    tool.leftOut = true;
    board.warnings.push_back(std::string(kWarningPrefix) + text + ": its " +
                             Counted(tool.holes, "hole") + " left out\n");
  }
  if (misfits.empty()) {
    return std::nullopt;
  }
  std::string failure = misfits.front();
  if (misfits.size() > 1) {
    failure += (misfits.size() == 2 ? "; so does " : "; so do ") +
               Counted(misfits.size() - 1, "more tool");
  }
  return failure + " (--rack-missing leave leaves such holes out)";
}

// The holes one program tool drills in one go: a board tool, or with a rack the board tools of
// one drill and kind.
struct Pass {
  std::optional<double> size;  // what the program's tool table gives
  int kind = 0;                // KindRank, then round holes before slots
  std::size_t rackIndex = 0;
  std::size_t firstLine = 0;  // the first board line of its holes
  int number = 0;
};

// A size in whole micrometres, for ordering: sizes one within kSameSizeMm order by kind.
double SizeKey(const std::optional<double>& size) {
  return size ? std::round(*size / (2 * kSameSizeMm)) : 0.0;
}

// The passes in the order drilled, and for each board tool the index of its pass.
std::vector<Pass> OrderPasses(PreparedBoard& board, const BoardOptions& options,
                              std::vector<std::size_t>& passOf) {
  std::vector<Pass> passes;
  std::map<std::pair<std::size_t, int>, std::size_t> byDrill;
  passOf.assign(board.tools.size(), 0);
  for (std::size_t i = 0; i < board.tools.size(); ++i) {
    const BoardTool& tool = board.tools[i];
    if (tool.leftOut) {
      continue;
    }
    const int kind = 2 * (options.mergePlating ? 1 : KindRank(tool.plating)) + (tool.slots ? 1 : 0);
    const std::size_t firstLine = tool.sources.front().firstLine;
    if (!options.rack) {
      passOf[i] = passes.size();
      passes.push_back({tool.size, kind, 0, firstLine, 0});
      continue;
    }
    auto [entry, added] = byDrill.try_emplace({*tool.drill, kind}, passes.size());
    if (added) {
      passes.push_back({(*options.rack)[*tool.drill].diameter, kind, *tool.drill, firstLine, 0});
    }
    Pass& pass = passes[entry->second];
    pass.firstLine = std::min(pass.firstLine, firstLine);
    passOf[i] = entry->second;
  }
  auto rank = [&](const Pass& pass) {
    switch (options.order) {
      case ToolOrder::Size:
        return std::tuple(!pass.size, SizeKey(pass.size), pass.kind, pass.firstLine);
      case ToolOrder::Rack:
        return std::tuple(false, static_cast<double>(pass.rackIndex), pass.kind, pass.firstLine);
      case ToolOrder::File:
        break;
    }
    return std::tuple(false, 0.0, 0, pass.firstLine);
  };
  std::vector<std::size_t> order(passes.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    order[i] = i;
  }
  std::ranges::stable_sort(order, {}, [&](std::size_t i) { return rank(passes[i]); });
  std::vector<std::size_t> rankOf(passes.size());
  std::vector<Pass> ordered;
  for (std::size_t r = 0; r < order.size(); ++r) {
    rankOf[order[r]] = r;
    ordered.push_back(passes[order[r]]);
  }
  for (std::size_t& pass : passOf) {
    pass = rankOf.empty() ? 0 : rankOf[pass];
  }
  return ordered;
}

// The program's tool numbers: the rack's; else with one file its own (the lowest of the tools
// merged), with several 1, 2, ... in the order drilled.
void NumberPasses(std::vector<Pass>& passes, PreparedBoard& board, const BoardOptions& options,
                  const std::vector<std::size_t>& passOf, bool severalFiles) {
  for (std::size_t r = 0; r < passes.size(); ++r) {
    passes[r].number =
        options.rack ? (*options.rack)[passes[r].rackIndex].number : static_cast<int>(r + 1);
  }
  for (std::size_t i = 0; i < board.tools.size(); ++i) {
    BoardTool& tool = board.tools[i];
    if (tool.leftOut) {
      continue;
    }
    if (!options.rack && !severalFiles) {
      passes[passOf[i]].number = std::ranges::min(tool.sources, {}, &ToolSource::number).number;
    }
    tool.number = passes[passOf[i]].number;
  }
}

// The program's tools: each number once, with its diameter where there is one.
std::vector<excellon::Tool> ProgramTools(const std::vector<Pass>& passes) {
  std::map<int, double> diameters;
  for (const Pass& pass : passes) {
    if (pass.size) {
      diameters.try_emplace(pass.number, *pass.size);
    }
  }
  std::vector<excellon::Tool> tools;
  tools.reserve(diameters.size());
  for (const auto& [number, diameter] : diameters) {
    tools.push_back({number, diameter, 0});
  }
  return tools;
}

// Gives the hits of each board of the panel slots of their own, copies of the board's, so that
// a slot's hits stay one path on each board: the holes are the boards' one after the other.
void RepeatSlots(std::vector<Hole>& holes, std::size_t boardHoles,
                 std::vector<excellon::Slot>& slots) {
  const std::size_t perBoard = slots.size();
  if (perBoard == 0 || boardHoles == 0) {
    return;
  }
  const std::size_t boards = holes.size() / boardHoles;
  slots.reserve(perBoard * boards);
  for (std::size_t copy = 1; copy < boards; ++copy) {
    for (std::size_t i = 0; i < perBoard; ++i) {
      excellon::Slot slot = slots[i];
      slot.path += copy * perBoard;
      slots.push_back(slot);
    }
  }
  for (std::size_t i = boardHoles; i < holes.size(); ++i) {
    if (holes[i].slot != excellon::kNoSlot) {
      holes[i].slot += static_cast<std::uint32_t>(i / boardHoles * perBoard);
    }
  }
}

// Puts the holes, whose tools are passes below count, in the order of their passes, each pass's
// in the order they came: a stable distribution, with nothing to do where the files drill tool
// by tool in the program's order already.
void DistributeByPass(std::vector<Hole>& holes, std::size_t count) {
  if (std::ranges::is_sorted(holes, {}, &Hole::tool)) {
    return;
  }
  std::vector<std::size_t> next(count + 1, 0);  // where each pass's next hole goes
  for (const Hole& hole : holes) {
    ++next[static_cast<std::size_t>(hole.tool) + 1];
  }
  std::partial_sum(next.begin(), next.end(), next.begin());
  std::vector<Hole> ordered(holes.size());
  for (const Hole& hole : holes) {
    ordered[next[static_cast<std::size_t>(hole.tool)]++] = hole;
  }
  holes = std::move(ordered);
}

// Orders the holes by pass, each pass's holes optimised where asked; then gives each hole its
// program tool.
void OrderHoles(std::vector<Hole>& holes, const std::vector<Pass>& passes,
                const std::vector<std::size_t>& passOf, const BoardOptions& options,
                PreparedBoard& board) {
  for (Hole& hole : holes) {
    hole.tool = static_cast<int>(passOf[static_cast<std::size_t>(hole.tool)]);
  }
  DistributeByPass(holes, passes.size());
  if (options.optimise) {
    const double before = TravelLength(holes);
    OptimiseTravelKeepingSlots(holes, board.program.slots);
    board.travel = Travel{before, TravelLength(holes)};
  }
  for (Hole& hole : holes) {
    hole.tool = passes[static_cast<std::size_t>(hole.tool)].number;
  }
}

// The first tool of a file that drills holes (used) with a diameter no drill has (0 or less, or
// no number), and why it fails the preparation.
std::optional<std::string> ImpossibleDiameter(const BoardFile& file, const std::set<int>& used) {
  for (const excellon::Tool& tool : file.drill.tools) {
    if (used.contains(tool.number) && !(tool.diameter > 0 && std::isfinite(tool.diameter))) {
      const std::string line = tool.line > 0 ? ":" + std::to_string(tool.line) : "";
      return file.name + line + ": tool " + std::to_string(tool.number) +
             " drills holes, but its diameter " + ShortestText(tool.diameter) +
             " mm is none a drill has";
    }
  }
  return std::nullopt;
}

// Why a file cannot be prepared at all, and what that ends with.
std::optional<std::pair<std::string, Situation>> Unpreparable(const BoardFile& file,
                                                              const std::set<int>& used) {
  if (file.drill.reading.undecided) {
    // Either reading would be a guess: the program is not written until the user decides.
    return std::pair(file.name + ": " + excellon::UndecidedText(file.drill.reading),
                     Situation::Undecided);
  }
  if (std::optional<std::string> failure = ImpossibleDiameter(file, used)) {
    return std::pair(std::move(*failure), Situation::FileFailed);
  }
  return std::nullopt;
}

}  // namespace

std::string SourceName(const ToolSource& source, const SourceLines& sources) {
  return sources.Name(source.file) + " " + ToolName(source.number);
}

bool GivesHoles(const PreparedBoard& board) {
  return std::ranges::any_of(board.fileHoles, [](std::size_t holes) { return holes > 0; });
}

PreparedBoard PrepareBoard(std::vector<BoardFile> files, const MachineProfile& profile,
                           const BoardOptions& options, std::FILE* drillStream) {
  PreparedBoard board;
  board.files = std::move(files);
  std::vector<ToolTally> tallies(board.files.size());
  for (std::size_t i = 0; i < board.files.size(); ++i) {
    const excellon::Drill& drill = board.files[i].drill;
    tallies[i].Add(drill.holes, drill.slots);
    if (auto failure = Unpreparable(board.files[i], tallies[i].Numbers())) {
      std::tie(board.preparation.failure, board.failedAs) = std::move(*failure);
      return board;
    }
  }
  std::vector<Hole> holes = GatherBoard(options, board, tallies);
  Place(holes, options.placement);
  if (options.rack) {
    if (std::optional<std::string> failure = FitRack(board, *options.rack, options)) {
      board.preparation.failure = std::move(*failure);
      board.failedAs = Situation::NoDrill;
      return board;
    }
    std::erase_if(holes, [&](const Hole& hole) {
      return board.tools[static_cast<std::size_t>(hole.tool)].leftOut;
    });
  }
  std::vector<std::size_t> passOf;
  std::vector<Pass> passes = OrderPasses(board, options, passOf);
  NumberPasses(passes, board, options, passOf, board.files.size() > 1);
  if (board.files.size() > 1) {
    MergeSharedHoles(holes, board);
  }
  if (options.panel.Boards() > 1) {
    if (holes.size() > kMaxPanelHoles / options.panel.Boards()) {
      board.preparation.failure = board.sources.Names() + ": a panel of " +
                                  GroupedCount(options.panel.Boards()) + " boards of " +
                                  GroupedCount(holes.size()) + " holes holds more than " +
                                  GroupedCount(kMaxPanelHoles) + " holes";
      return board;
    }
    board.pitch = PitchOf(holes, options.panel);
    const std::size_t boardHoles = holes.size();
    holes = RepeatBoard(holes, options.panel, *board.pitch);
    RepeatSlots(holes, boardHoles, board.program.slots);
  }
  OrderHoles(holes, passes, passOf, options, board);
  board.program.holes = std::move(holes);
  board.program.tools = ProgramTools(passes);
  board.preparation = WritePrepared(board.program, profile, board.sources, drillStream);
  return board;
}

PreparedBoard PrepareSpilledBoard(BoardFile file, std::size_t holes, HoleSpill& spill,
                                  const BoardOptions& options, std::FILE* drillStream) {
  PreparedBoard board;
  board.files.push_back(std::move(file));
  board.fileHoles.push_back(holes);
  if (auto failure = Unpreparable(board.files.front(), spill.Tools().Numbers())) {
    std::tie(board.preparation.failure, board.failedAs) = std::move(*failure);
    return board;
  }
  const std::size_t offset =
      board.sources.Add(board.files.front().name, board.files.front().drill.lines);
  ToolsBySize bySize;
  const std::vector<std::size_t> boardTools =
      AddFileTools(board, bySize, 0, spill.Tools(), offset, options);
  if (options.rack) {
    if (std::optional<std::string> failure = FitRack(board, *options.rack, options)) {
      board.preparation.failure = std::move(*failure);
      board.failedAs = Situation::NoDrill;
      return board;
    }
  }
  std::vector<std::size_t> passOf;
  std::vector<Pass> passes = OrderPasses(board, options, passOf);
  NumberPasses(passes, board, options, passOf, false);
  std::vector<std::optional<ProgramPlace>> places;
  for (std::size_t boardTool : boardTools) {
    if (!board.tools[boardTool].leftOut) {
      places.push_back(ProgramPlace{passOf[boardTool], passes[passOf[boardTool]].number});
    } else {
      places.emplace_back();
    }
  }
  board.program.tools = ProgramTools(passes);
  board.preparation = spill.Write(places, board.program.tools, board.sources, drillStream);
  return board;
}

}  // namespace kaltrovin::prepare
