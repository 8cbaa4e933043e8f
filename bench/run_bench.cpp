// The whole run on generated drill files, beside the stdio line copy (a) and the obvious stdio
// conversion (b) on the same files, and a table of the ratios that the run must meet: at least 8
// times faster than (b), at most 1.5 times the time of (a).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "bench/conversions.h"
#include "bench/drill_generator.h"

namespace kaltrovin::bench {
namespace {

// The table heading in Finalize repeats both limits as text, so they must be changed together.
constexpr double kMinSpeedupOverStdio = 8;
constexpr double kMaxTimeOfCopy = 1.5;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // The empty braces make a default iterator, which stands for the end of the stream.
  return {std::istreambuf_iterator<char>(in), {}};
}

struct Inputs {
  Flavour flavour;
  DrillFiles files;
  DrillStats stats;
  // Shared by all three conversions, each overwriting what the one before left.
  std::string target;
  bool sameOutput = false;  // the run and the stdio conversion write the same bytes
};

// The generated inputs, in a scratch directory that goes with the object. Each set is made when
// a benchmark first needs it.
class Workspace {
 public:
  Workspace() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kaltrovin-bench-XXXXXX");
    if (!mkdtemp(pattern.data())) {
      // errno must be read before any other call can change it.
      throw std::filesystem::filesystem_error("mkdtemp",
                                              std::error_code(errno, std::generic_category()));
    }
    directory_ = pattern;
  }
  ~Workspace() { std::filesystem::remove_all(directory_); }
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  const Inputs& For(Flavour flavour, std::uint64_t holes) {
    Inputs& in = inputs_[{flavour, holes}];
    // An empty target marks a set that is not made yet. It is filled in only after GenerateFiles
    // returns, so a set whose generation threw is not taken for a finished one.
    if (in.target.empty()) {
      in.flavour = flavour;
      in.files = FilesFor(flavour, holes, directory_);
      in.stats = GenerateFiles(in.files, flavour, holes, kBenchSeed);
      in.target = in.files.drill + ".plv";
      // A name of its own, so that both outputs exist side by side for the comparison.
      std::string stdioTarget = in.files.drill + ".stdio.plv";
      Convert(Kind::Run, in.files, flavour, in.target);
      Convert(Kind::Stdio, in.files, flavour, stdioTarget);
      // Decided here, before the benchmarks overwrite target, and kept for every later request for
      // this input.
      in.sameOutput = ReadAll(in.target) == ReadAll(stdioTarget);
    }
    return in;
  }

 private:
  std::string directory_;
  std::map<std::pair<Flavour, std::uint64_t>, Inputs> inputs_;
};

void BenchConversion(benchmark::State& state, Workspace* workspace, Kind kind, Flavour flavour,
                     std::uint64_t holes) {
  const Inputs& in = workspace->For(flavour, holes);
  // A ratio means something only if both programs do the same work, so a difference skips every
  // benchmark of this input, the copy included.
  if (!in.sameOutput) {
    state.SkipWithError("the run and the stdio conversion write different programs");
    return;
  }
  for (auto _ : state) {
    Convert(kind, in.files, in.flavour, in.target);
  }
  // Counts the bytes of the drill file that is read, not those of the program written.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.stats.bytes));
  state.counters["time_per_line"] = benchmark::Counter(
      static_cast<double>(in.stats.lines),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The console output, and after it the table of figures and ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // Skipped benchmarks have no usable figures, and aggregates such as means would compete with
      // the single runs.
      if (run.error_occurred || run.run_type != Run::RT_Iteration) {
        continue;
      }
      std::string name = run.benchmark_name();
      // "run/decimal/100000" splits at the first slash into the row "decimal/100000" and the
      // column "run".
      std::size_t slash = name.find('/');
      Figures& f = rows_[name.substr(slash + 1)][name.substr(0, slash)];
      // The counter arrives as seconds per line.
      double nsPerLine = run.counters.at("time_per_line").value * 1e9;
      // Over repetitions, the fastest shows best what the code costs on a noisy machine.
      if (f.nsPerLine == 0 || nsPerLine < f.nsPerLine) {
        f = {nsPerLine, run.counters.at("bytes_per_second").value / 1e6};
      }
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-16s %10s %10s %10s %10s   %-16s %-16s\n", "input", "copy", "stdio", "run",
                "run", "stdio/run", "run/copy");
    std::printf("%-16s %10s %10s %10s %10s   %-16s %-16s\n", "(flavour/holes)", "ns/line",
                "ns/line", "ns/line", "MB/s", "(at least 8)", "(at most 1.5)");
    int rows = 0;
    for (const auto& [input, figures] : rows_) {
      // A filter or a skipped benchmark can leave a row without one of the three figures; no ratio
      // is formed for it.
      if (figures.size() != std::size(kKinds)) {
        continue;
      }
      const Figures& copy = figures.at("copy");
      const Figures& stdio = figures.at("stdio");
      const Figures& run = figures.at("run");
      // With copy at 20, stdio at 200 and run at 25 ns per line, the speedup is 8 and the time
      // against the copy 1.25, so both limits are met.
      double speedup = stdio.nsPerLine / run.nsPerLine;
      double ofCopy = run.nsPerLine / copy.nsPerLine;
      bool holds = speedup >= kMinSpeedupOverStdio && ofCopy <= kMaxTimeOfCopy;
      allHold_ = allHold_ && holds;
      ++rows;
      std::printf("%-16s %10.1f %10.1f %10.1f %10.1f   %-16s %-16s\n", input.c_str(),
                  copy.nsPerLine, stdio.nsPerLine, run.nsPerLine, run.megabytesPerSecond,
                  Verdict(speedup, speedup >= kMinSpeedupOverStdio).c_str(),
                  Verdict(ofCopy, ofCopy <= kMaxTimeOfCopy).c_str());
    }
    // Without a complete row nothing has been shown, so that counts as a failure too.
    allHold_ = allHold_ && rows > 0;
    std::printf("%s\n", rows == 0  ? "no input ran all three conversions"
                        : allHold_ ? "both targets hold"
                                   : "a target is missed");
  }

  // Has its final value only after Finalize, which forms the ratios; until then it is true.
  bool allHold() const { return allHold_; }

 private:
  struct Figures {
    double nsPerLine = 0;
    double megabytesPerSecond = 0;
  };
  // The caller judges the unrounded ratio, so 7.996 against a minimum of 8 prints as "8.00
  // MISSED".
  static std::string Verdict(double ratio, bool holds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f %s", ratio, holds ? "holds" : "MISSED");
    return text;
  }
  // Outer key the input, inner key the name of the conversion.
  std::map<std::string, std::map<std::string, Figures>> rows_;
  bool allHold_ = true;
};

}  // namespace
}  // namespace kaltrovin::bench

int main(int argc, char** argv) {
  using namespace kaltrovin::bench;
  Workspace workspace;
  for (Flavour flavour : {Flavour::Decimal, Flavour::FixedWidth}) {
    for (std::uint64_t holes : {100'000, 1'000'000}) {
      for (Kind kind : kKinds) {
        // ReportRuns relies on this order: the conversion first, then a slash, then the input. The
        // first part must be a KindName, as Finalize looks the columns up by those names.
        std::string name =
            std::string(KindName(kind)) + "/" + FlavourName(flavour) + "/" + std::to_string(holes);
        benchmark::RegisterBenchmark(name.c_str(), BenchConversion, &workspace, kind, flavour,
                                     holes)
            ->Unit(benchmark::kMillisecond);
      }
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 2;
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // The exit status lets a script check the targets: 0 only if at least one input is complete and
  // every complete one meets both.
  return reporter.allHold() ? 0 : 1;
}
