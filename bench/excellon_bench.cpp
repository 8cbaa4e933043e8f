// The Excellon reader beside the conversion on the same generated drill files: time per hole of
// each, and the reader's memory per hole kept.
//   excellon_bench [benchmark options]
//   excellon_bench memory decimal|fixed HOLES DIR   reads DIR's generated file; prints the peak
//                                                   resident memory of the process in KiB
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>

#include "bench/conversions.h"
#include "bench/drill_generator.h"
#include "excellon/excellon.h"

namespace kaltrovin::bench {
namespace {

// Ends the process with status 2 if the file cannot be opened, so callers need no error path.
excellon::Drill ReadFile(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    std::perror(path.c_str());
    std::exit(2);
  }
  excellon::Drill drill = excellon::ReadExcellon(file);
  std::fclose(file);
  return drill;
}

// The generated inputs, in a scratch directory that goes with the object.
class Workspace {
 public:
  Workspace() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kaltrovin-reader-XXXXXX");
    // mkdtemp replaces the X characters in place, so afterwards pattern holds the name of the new
    // directory.
    if (!mkdtemp(pattern.data())) {
      std::perror("mkdtemp");
      std::exit(2);
    }
    directory_ = pattern;
  }
  ~Workspace() { std::filesystem::remove_all(directory_); }
  // A copy would remove the directory while the other object still uses it.
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  const DrillFiles& For(Flavour flavour, std::uint64_t holes) {
    // A first request creates an empty entry, and the empty drill name marks it as not yet
    // generated. Later insertions into a map do not move its entries, so references handed out
    // earlier stay valid.
    DrillFiles& files = files_[{flavour, holes}];
    if (files.drill.empty()) {
      files = FilesFor(flavour, holes, directory_);
      GenerateFiles(files, flavour, holes, kBenchSeed);
    }
    return files;
  }

 private:
  std::string directory_;
  std::map<std::pair<Flavour, std::uint64_t>, DrillFiles> files_;
};

void BenchRead(benchmark::State& state, Workspace* workspace, Flavour flavour,
               std::uint64_t holes) {
  const DrillFiles& files = workspace->For(flavour, holes);
  // Checked once outside the timing: a reader that missed holes would otherwise report a time per
  // hole that is too good.
  if (ReadFile(files.drill).holes.size() != holes) {
    state.SkipWithError("the reader does not find the holes the file has");
    return;
  }
  for (auto _ : state) {
    // Each iteration opens, reads and closes the file and also frees the result.
    benchmark::DoNotOptimize(ReadFile(files.drill).holes.data());
  }
  // The rate is holes times iterations over the time, and kInvert turns it into seconds per hole:
  // 100,000 holes in 20 ms show as 200 ns.
  state.counters["time_per_hole"] =
      benchmark::Counter(static_cast<double>(holes), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

// The fixed-width file without the lines that state its format and units, as Allegro and OrCAD
// write files without a header: the reader tries every reading on the holes first.
void BenchReadHeaderless(benchmark::State& state, Workspace* workspace, std::uint64_t holes) {
  const std::string path = workspace->For(Flavour::FixedWidth, holes).drill;
  const std::string headerless = path + ".headerless";
  {
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (std::string_view statement : {";FILE_FORMAT=2:4", "INCH,LZ"}) {
      const std::size_t at = text.find(statement);
      text.erase(at, text.find('\n', at) + 1 - at);
    }
    std::ofstream(headerless, std::ios::binary) << text;
  }
  const excellon::Drill drill = ReadFile(headerless);
  if (drill.holes.size() != holes || !drill.reading.fromHoles) {
    state.SkipWithError("the reader does not read the file by its holes");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(ReadFile(headerless).holes.data());
  }
  state.counters["time_per_hole"] =
      benchmark::Counter(static_cast<double>(holes), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

// A file without header whose holes all stand in one column, and as many again on one spot:
// the shapes for which finding each hole's nearest neighbour along one axis alone takes the
// square of their number.
void BenchReadColumn(benchmark::State& state, std::uint64_t holes) {
  std::string text = "%\nT1\n";
  char line[32];
  for (std::uint64_t i = 0; i < holes; ++i) {
    std::snprintf(line, sizeof line, "X001000Y%06llu\n", static_cast<unsigned long long>(i * 100));
    text += line;
  }
  for (std::uint64_t i = 0; i < holes; ++i) {
    text += "X002000Y002000\n";
  }
  text += "M30\n";
  for (auto _ : state) {
    benchmark::DoNotOptimize(excellon::ReadExcellon(std::string_view(text)).holes.data());
  }
}

void BenchConvert(benchmark::State& state, Workspace* workspace, Flavour flavour,
                  std::uint64_t holes) {
  const DrillFiles& files = workspace->For(flavour, holes);
  for (auto _ : state) {
    // The input is generated before the loop and so is not timed. Each iteration overwrites the
    // same target in the scratch directory.
    Convert(Kind::Run, files, flavour, files.drill + ".plv");
  }
  state.counters["time_per_hole"] =
      benchmark::Counter(static_cast<double>(holes), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

std::optional<Flavour> FlavourNamed(std::string_view name) {
  for (Flavour flavour : {Flavour::Decimal, Flavour::FixedWidth}) {
    if (name == FlavourName(flavour)) {
      return flavour;
    }
  }
  return std::nullopt;
}

// Reads one generated file in this process and prints its peak resident memory.
int Memory(std::string_view flavourName, const char* holesText, const char* directory) {
  std::optional<Flavour> flavour = FlavourNamed(flavourName);
  if (!flavour) {
    std::fputs("usage: excellon_bench memory decimal|fixed HOLES DIR\n", stderr);
    return 2;
  }
  const std::uint64_t holes = std::strtoull(holesText, nullptr, 10);
  DrillFiles files = FilesFor(*flavour, holes, directory);
  // The files are written through a buffer of about 64 KiB, so generating adds little to the peak,
  // however many holes there are.
  GenerateFiles(files, *flavour, holes, kBenchSeed);
  const std::size_t read = ReadFile(files.drill).holes.size();
  rusage usage{};
  // ru_maxrss is the highest value in the life of the process: it still covers the drill data
  // freed above, and a second reading here could not be told from the first.
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%ld\n", usage.ru_maxrss);
  // The figure is printed even if the hole count is wrong; only the exit status tells.
  return read == holes ? 0 : 1;
}

}  // namespace
}  // namespace kaltrovin::bench

int main(int argc, char** argv) {
  using namespace kaltrovin::bench;
  if (argc == 5 && std::string_view(argv[1]) == "memory") {
    return Memory(argv[2], argv[3], argv[4]);
  }
  Workspace workspace;
  for (Flavour flavour : {Flavour::Decimal, Flavour::FixedWidth}) {
    for (std::uint64_t holes : {100'000, 1'000'000}) {
      const std::string input = std::string(FlavourName(flavour)) + "/" + std::to_string(holes);
      benchmark::RegisterBenchmark(("read/" + input).c_str(), BenchRead, &workspace, flavour, holes)
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("convert/" + input).c_str(), BenchConvert, &workspace, flavour,
                                   holes)
          ->Unit(benchmark::kMillisecond);
    }
  }
  for (std::uint64_t holes : {100'000, 1'000'000}) {
    benchmark::RegisterBenchmark(("read/headerless/" + std::to_string(holes)).c_str(),
                                 BenchReadHeaderless, &workspace, holes)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("read/column/10000", BenchReadColumn, 10'000)
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 2;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
