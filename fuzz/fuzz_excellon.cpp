// The Excellon reader on any drill file, with a companion report:
//   drill data 0xFF report
// (without the separator there is no report). Besides what the sanitizers see, the reading must
// be whole: every hole finite and on a line of the file, findings bounded, the stream and the
// text read alike.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "excellon/excellon.h"
#include "fuzz/take_part.h"

namespace {

using namespace kaltrovin::excellon;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  __builtin_trap();
}

void CheckWhole(const Drill& drill) {
  for (const Hole& hole : drill.holes) {
    if (!std::isfinite(hole.x) || !std::isfinite(hole.y)) {
      Fail("a hole is not finite");
    }
    if (hole.line == 0 || hole.line > drill.lines) {
      Fail("a hole names no line of the file");
    }
  }
  // Each kind (Unknown is the last) with a bounded number of texts.
  constexpr std::size_t kKinds = static_cast<std::size_t>(FindingKind::Unknown) + 1;
  if (drill.findings.size() > kKinds * 16) {
    Fail("the findings are not bounded");
  }
  for (const Tool& tool : drill.tools) {
    if (!std::isfinite(tool.diameter)) {
      Fail("a tool's diameter is not finite");
    }
  }
  // A reading the holes chose says why; an undecided one names the other.
  const Reading& reading = drill.reading;
  if (reading.fromHoles && reading.evidence.empty()) {
    Fail("a reading chosen from the holes tells no evidence");
  }
  if (reading.undecided && !reading.runnerUp) {
    Fail("an undecided reading names no second reading");
  }
}

bool SameHoles(const Drill& a, const Drill& b) {
  if (a.holes.size() != b.holes.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.holes.size(); ++i) {
    if (a.holes[i].x != b.holes[i].x || a.holes[i].y != b.holes[i].y ||
        a.holes[i].tool != b.holes[i].tool || a.holes[i].line != b.holes[i].line) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string_view drillText = kaltrovin::fuzz::TakePart(input, '\xFF');
  ReadOptions options;
  if (drillText.size() < size) {
    options.reportText = std::string(input);
  }
  Drill fromText = ReadExcellon(drillText, options);
  CheckWhole(fromText);

  std::FILE* stream = std::tmpfile();
  if (!stream) {
    return 0;
  }
  std::fwrite(drillText.data(), 1, drillText.size(), stream);
  std::rewind(stream);
  Drill fromStream = ReadExcellon(stream, options);
  std::fclose(stream);
  if (!SameHoles(fromText, fromStream) || fromText.lines != fromStream.lines) {
    Fail("the stream and the text give other holes");
  }
  return 0;
}
