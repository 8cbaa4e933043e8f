// prepare's board on generated holes: two files merged, mapped to a rack, repeated in a panel and
// ordered, with and without the travel optimised; time per hole of the program written.
//   board_bench [benchmark options]
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "cli/prepare/board.h"
#include "excellon/excellon.h"

namespace kaltrovin::prepare {
namespace {

// A board of 100 by 80 mm: holes on a 0.05 inch grid of eight sizes, as a plated file and an
// unplated one.
std::vector<BoardFile> Board(std::size_t holes) {
  std::mt19937_64 random(20);
  std::uniform_int_distribution<int> column(0, 78);
  std::uniform_int_distribution<int> row(0, 62);
  std::uniform_int_distribution<int> tool(1, 8);
  std::vector<BoardFile> files(2);
  for (std::size_t f = 0; f < files.size(); ++f) {
    excellon::Drill& drill = files[f].drill;
    for (int t = 1; t <= 8; ++t) {
      drill.tools.push_back({t, 0.3 + 0.2 * t + 0.01 * static_cast<double>(f), 0});
    }
    const std::size_t count = f == 0 ? holes - holes / 10 : holes / 10;
    for (std::size_t i = 0; i < count; ++i) {
      drill.holes.push_back({1.27 * column(random), 1.27 * row(random), tool(random), i + 1});
    }
    drill.lines = count;
    files[f].name = f == 0 ? "board-PTH.drl" : "board-NPTH.drl";
    files[f].plating = FilePlating::Stated({}, drill.tools, files[f].name);
  }
  return files;
}

void BM_PrepareBoard(benchmark::State& state) {
  const std::vector<BoardFile> files = Board(static_cast<std::size_t>(state.range(0)));
  BoardOptions options;
  options.rack = ReadRack("0.5\n0.7\n0.9\n1.1\n1.3\n1.5\n1.7\n1.9\n", "rack.txt").rack;
  options.tolerance = {0.05, 0.05};
  options.panel.columns = static_cast<int>(state.range(1));
  options.panel.rows = static_cast<int>(state.range(1));
  options.optimise = state.range(2) != 0;
  const MachineProfile profile{0.001, 0, 1, excellon::Units::Millimetre};
  std::size_t written = 0;
  for (auto _ : state) {
    // A copy of the files for each round, as PrepareBoard takes their holes: like reading them.
    const PreparedBoard board = PrepareBoard(files, profile, options);
    written = board.program.holes.size();
    benchmark::DoNotOptimize(board.preparation.files);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * written));
  state.counters["holes"] = static_cast<double>(written);
}
// Holes of one board, panel columns and rows, optimised.
BENCHMARK(BM_PrepareBoard)
    ->Args({10000, 1, 0})
    ->Args({10000, 3, 0})
    ->Args({10000, 1, 1})
    ->Args({10000, 3, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kaltrovin::prepare

BENCHMARK_MAIN();
