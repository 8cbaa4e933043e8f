// The coordinate and tool line formats applied to realistic values by the compiled engine and by
// snprintf with the same format, in the same run. At the end it prints how many times faster the
// engine is, and the counter allocs_per_line shows that applying a format allocates nothing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "format/format.h"

namespace {

std::size_t allocationCount = 0;

}  // namespace

// Counts every allocation. Kept out of line: inlined, the pairing of operator new with free
// looks like a mismatch to the compiler.
[[gnu::noinline]] void* operator new(std::size_t size) {
  ++allocationCount;
  if (void* p = std::malloc(size == 0 ? 1 : size)) {
    return p;
  }
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace kaltrovin {
namespace {

constexpr char kLineFormat[] = "X%.3f Y%.3f%c";
constexpr char kToolFormat[] = "T%d R%.3f%c";
constexpr std::int32_t kLineFeed = 10;
constexpr std::size_t kValueCount = 4096;  // a power of two

struct LineValues {
  double x;
  double y;
};

struct ToolValues {
  std::int32_t toolNo;
  double radius;
};

// Coordinates as a run computes them: thousandths of an inch times 0.0254, from 12.345 to 250 mm.
const std::vector<LineValues>& Coordinates() {
  static const std::vector<LineValues> values = [] {
    std::mt19937 random(1);
    std::uniform_int_distribution<int> units(486, 9842);
    std::vector<LineValues> all(kValueCount);
    for (LineValues& v : all) {
      v = {units(random) * 0.0254, units(random) * 0.0254};
    }
    return all;
  }();
  return values;
}

// Tools 1 to 99 with radii from 0.15 to 3.2 mm: half of diameters in steps of 0.05 mm.
const std::vector<ToolValues>& Tools() {
  static const std::vector<ToolValues> values = [] {
    std::mt19937 random(2);
    std::uniform_int_distribution<int> tools(1, 99);
    std::uniform_int_distribution<int> steps(6, 128);
    std::vector<ToolValues> all(kValueCount);
    for (ToolValues& v : all) {
      v = {tools(random), steps(random) * 0.05 / 2};
    }
    return all;
  }();
  return values;
}

// Runs one benchmark: writeLine formats the values at the index it is given.
template <typename WriteLine>
void RunLines(benchmark::State& state, WriteLine writeLine) {
  std::size_t i = 0;
  const std::size_t allocationsBefore = allocationCount;
  for (auto _ : state) {
    writeLine(i++ & (kValueCount - 1));
    benchmark::ClobberMemory();
  }
  state.counters["allocs_per_line"] = benchmark::Counter(
      static_cast<double>(allocationCount - allocationsBefore), benchmark::Counter::kAvgIterations);
}

void LineCompiled(benchmark::State& state) {
  const CompiledFormat format(kLineFormat, kLineSignature);
  std::string out;
  RunLines(state, [&](std::size_t i) {
    const LineValues& v = Coordinates()[i];
    const FormatArg args[] = {FormatArg::Double(v.x), FormatArg::Double(v.y),
                              FormatArg::Int(kLineFeed)};
    out.clear();
    format.AppendTo(out, args);
    benchmark::DoNotOptimize(out.data());
  });
}

void LineSnprintf(benchmark::State& state) {
  char lineBuf[200];
  RunLines(state, [&](std::size_t i) {
    const LineValues& v = Coordinates()[i];
    std::snprintf(lineBuf, sizeof lineBuf, kLineFormat, v.x, v.y, kLineFeed);
    benchmark::DoNotOptimize(lineBuf);
  });
}

void ToolCompiled(benchmark::State& state) {
  const CompiledFormat format(kToolFormat, kToolSignature);
  std::string out;
  RunLines(state, [&](std::size_t i) {
    const ToolValues& v = Tools()[i];
    const FormatArg args[] = {FormatArg::Int(v.toolNo), FormatArg::Double(v.radius),
                              FormatArg::Int(kLineFeed)};
    out.clear();
    format.AppendTo(out, args);
    benchmark::DoNotOptimize(out.data());
  });
}

void ToolSnprintf(benchmark::State& state) {
  char lineBuf[200];
  RunLines(state, [&](std::size_t i) {
    const ToolValues& v = Tools()[i];
    std::snprintf(lineBuf, sizeof lineBuf, kToolFormat, v.toolNo, v.radius, kLineFeed);
    benchmark::DoNotOptimize(lineBuf);
  });
}

BENCHMARK(LineCompiled)->Name("line/compiled");
BENCHMARK(LineSnprintf)->Name("line/snprintf");
BENCHMARK(ToolCompiled)->Name("tool/compiled");
BENCHMARK(ToolSnprintf)->Name("tool/snprintf");

// The console report, followed by the time of snprintf over the engine's time for each format:
// the medians over the repetitions (--benchmark_repetitions), as timings scatter.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median") {
        times_[run.run_name.str()].push_back(run.GetAdjustedRealTime());
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const char* format : {"line", "tool"}) {
      auto compiled = times_.find(std::string(format) + "/compiled");
      auto snprintf = times_.find(std::string(format) + "/snprintf");
      if (compiled != times_.end() && snprintf != times_.end()) {
        std::printf("%s: snprintf / compiled = %.1f\n", format,
                    Median(snprintf->second) / Median(compiled->second));
      }
    }
  }

 private:
  static double Median(std::vector<double> times) {
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
  }

  std::map<std::string, std::vector<double>> times_;
};

}  // namespace
}  // namespace kaltrovin

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  kaltrovin::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
