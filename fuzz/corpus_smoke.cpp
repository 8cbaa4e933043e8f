// Converts every file of a directory of real drill files, with a profile that prints every value,
// and checks that each program holds the tool and coordinate lines its drill data calls for.
// Runs `kaltrovin check` on each file too, and shows its findings, warnings | notes.
// Each file also serves as its own tool table, so the tool table reader sees real text as well.
//   corpus_smoke DIRECTORY
// The directory lies outside the repository (scripts/suites/50-corpus.sh passes ../shared/corpus,
// which a clone need not have), so the project's own tests never depend on it.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "cli/check/check_run.h"
#include "fuzz/expected_body.h"
#include "fuzz/memory_platform.h"
#include "run/run.h"

namespace kaltrovin::fuzz {
namespace {

namespace fs = std::filesystem;

// The header and the initial blocks start with "H" and "I", tool lines with "T", coordinate lines
// with "X".
constexpr char kProfile[] =
    "[Drill]\n"
    "fmtHead=H %s %s|\n"
    "fmtLineIni0=I0|\n"
    "fmtLineIni1=I1|\n"
    "fmtLineIni2=I2|\n"
    "fmtTool=T%d R%.17g%c\n"
    "fmtLine=X%.17g Y%.17g%c\n"
    "unit=1\n"
    "ofs=0.5 -0.5\n"
    "drillCoordFix=";

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The tool and coordinate lines of a program, by the first letter of each CR LF line.
BodyCounts BodyOf(const std::string& program) {
  BodyCounts counts;
  for (std::size_t begin = 0; begin < program.size();) {
    std::size_t end = std::min(program.find("\r\n", begin), program.size());
    counts.toolLines += program[begin] == 'T';
    counts.coordinateLines += program[begin] == 'X';
    begin = end + 2;
  }
  return counts;
}

// Converts one file with drillCoordFix given and adds what its program holds to total; false
// (and a line that says why) if the program is not as expected.
bool Converts(const fs::path& drill, const fs::path& target, int drillCoordFix, BodyCounts& total) {
  std::string profile = kProfile + std::to_string(drillCoordFix) + "\n";
  MemoryPlatform platform(profile);
  ModuleState state;
  const RunOutcome outcome =
      Run({drill.c_str(), target.c_str(), drill.c_str(), "profile.ini"}, platform, state);
  BodyCounts expected = ExpectedBody(ReadAll(drill));
  BodyCounts got = BodyOf(ReadAll(target));
  total.toolLines += got.toolLines;
  total.coordinateLines += got.coordinateLines;
  if (outcome.programComplete && got == expected) {
    return true;
  }
  std::printf(
      "FAIL %s with drillCoordFix %d: %llu tool lines (expected %llu), %llu coordinate lines "
      "(expected %llu), program complete %d\n",
      drill.filename().c_str(), drillCoordFix, static_cast<unsigned long long>(got.toolLines),
      static_cast<unsigned long long>(expected.toolLines),
      static_cast<unsigned long long>(got.coordinateLines),
      static_cast<unsigned long long>(expected.coordinateLines), outcome.programComplete);
  return false;
}

// Runs `kaltrovin check` on the file with the defaults and prints its findings in one line:
// the exit status, then each code with its count, warnings first. False if the check fails.
bool Checks(const fs::path& drill) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  const std::string path = drill.string();
  const int status = check::RunCheck({"--format=json", path}, out, err);
  std::map<std::string, int> warnings;
  std::map<std::string, int> notes;
  std::rewind(out);
  char line[1 << 16];
  while (std::fgets(line, sizeof line, out)) {
    static const std::regex kFinding(R"re("severity":"(\w+)","code":"([a-z-]+)")re");
    std::cmatch m;
    if (std::regex_search(line, m, kFinding)) {
      ++(m[1] == "warning" ? warnings : notes)[m[2]];
    }
  }
  std::fclose(out);
  std::fclose(err);
  std::string codes;
  for (const auto* kinds : {&warnings, &notes}) {
    for (const auto& [code, count] : *kinds) {
      codes += " " + code + ":" + std::to_string(count);
    }
    codes += kinds == &warnings ? " |" : "";
  }
  std::printf("check %-58s status %d:%s\n", drill.filename().c_str(), status, codes.c_str());
  return status == kExitDone || status == kExitMessageShown;
}

}  // namespace
}  // namespace kaltrovin::fuzz

int main(int argc, char** argv) {
  using namespace kaltrovin::fuzz;
  if (argc != 2) {
    std::fputs("usage: corpus_smoke DIRECTORY\n", stderr);
    return 2;
  }
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(argv[1])) {
    // The manifest describes the files; it is no drill data.
    if (entry.is_regular_file() && entry.path().filename() != "MANIFEST.tsv") {
      files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  fs::path target = fs::temp_directory_path() / ("corpus-smoke-" + std::to_string(getpid()));
  int failed = 0;
  BodyCounts total;
  for (const fs::path& file : files) {
    for (int drillCoordFix : {0, 6}) {
      failed += !Converts(file, target, drillCoordFix, total);
    }
    failed += !Checks(file);
  }
  fs::remove(target);
  std::printf(
      "%zu files converted twice (free-form and fixed-width) and checked: %d failed; %llu tool "
      "lines, "
      "%llu coordinate lines\n",
      files.size(), failed, static_cast<unsigned long long>(total.toolLines),
      static_cast<unsigned long long>(total.coordinateLines));
  return failed == 0 && !files.empty() ? 0 : 1;
}
