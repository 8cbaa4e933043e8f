// The literal reading of one drill line at the widths drillCoordFix may take: the time per line
// must not grow with the width (a typo such as drillCoordFix=30000 is still one line's work).
#include <benchmark/benchmark.h>

#include <string>

#include "translate/drill_line.h"

namespace kaltrovin::bench {
namespace {

void BM_ReadDrillLine(benchmark::State& state) {
  const auto width = static_cast<std::int16_t>(state.range(0));
  const std::string line = "X012345Y067890";
  std::string digitBuf;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ReadDrillLine(line, width, digitBuf));
  }
}
BENCHMARK(BM_ReadDrillLine)->Arg(0)->Arg(6)->Arg(19)->Arg(20)->Arg(300)->Arg(10000)->Arg(32767);

}  // namespace
}  // namespace kaltrovin::bench

BENCHMARK_MAIN();
