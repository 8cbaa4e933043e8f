// The end-to-end cases shared with the Linux module, for the Windows DLL under Wine. Writes every
// case's files into a directory of its own, the Windows test host's commands that run the case's
// calls there with the module storage of a fresh load, the host's output that the case expects,
// and the bytes its last target must hold.
//
//   write_cases DIR   writes DIR/e2e/NAME/..., DIR/e2e-calls.txt, DIR/e2e-expected.txt and
//                     DIR/e2e-files.txt, whose lines say of each target PATH either
//                     "same PATH" (it must hold the bytes of PATH.expected) or "absent PATH"
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "e2e/e2e_cases.h"
#include "host_records.h"

namespace kaltrovin::test {
namespace {

namespace fs = std::filesystem;

// The expected target of a case whose target must not exist.
constexpr char kNoTarget[] = "<missing>";
// The settings name for a call without a settings file: a file that does not exist.
constexpr char kNoSettings[] = "no-such-profile.ini";

void WriteCase(const E2eCase& c, const fs::path& caseDir, HostRecords& calls, HostRecords& expected,
               HostRecords& files) {
  for (const auto& [name, bytes] : c.files) {
    WriteFileBytes(caseDir / name, bytes);
  }
  const std::string mark = "e2e " + c.name;
  calls.Command({"reload"});
  calls.Command({"mark", mark});
  calls.Command({"dir", caseDir.string()});
  for (const E2eCall& call : c.calls) {
    // Absolute: a bare profile name would be looked for in the Windows directory.
    const fs::path settings = caseDir / (call.settings.empty() ? kNoSettings : call.settings);
    calls.Command({"call", call.drill, call.target, call.tools, "0", settings.string()});
  }
  expected.Output("mark", {mark});
  for (const std::string& box : c.expectedBoxes) {
    expected.Output("box", {box});
  }
  const std::string target = (caseDir / c.calls.back().target).string();
  if (c.expectedTarget == kNoTarget) {
    files.Command({"absent", target});
  } else {
    WriteFileBytes(target + ".expected", c.expectedTargetOnWindows.value_or(c.expectedTarget));
    files.Command({"same", target});
  }
}

void WriteCases(const fs::path& dir) {
  HostRecords calls(dir / "e2e-calls.txt");
  HostRecords expected(dir / "e2e-expected.txt");
  HostRecords files(dir / "e2e-files.txt");
  for (const E2eCase& c : EndToEndCases()) {
    WriteCase(c, dir / "e2e" / c.name, calls, expected, files);
  }
}

}  // namespace
}  // namespace kaltrovin::test

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: write_cases DIR\n", stderr);
    return 2;
  }
  try {
    kaltrovin::test::WriteCases(std::filesystem::absolute(argv[1]));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "write_cases: %s\n", e.what());
    return 1;
  }
  return 0;
}
