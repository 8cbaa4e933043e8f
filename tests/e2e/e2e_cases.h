// The end-to-end cases shared by the Linux module's tests and the Windows DLL's run under Wine.
// Every case runs in a directory of its own that holds its files; drill, target and tool table
// names are relative to it, so header and messages read the same on both platforms.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace kaltrovin::test {

struct E2eCall {
  std::string drill;
  std::string target;
  std::string tools;
  std::string settings;  // passed as an absolute name; empty: a settings file that does not exist
};

struct E2eCase {
  std::string name;
  std::vector<std::pair<std::string, std::string>> files;  // name, bytes
  std::vector<E2eCall> calls;
  std::string expectedTarget;  // bytes of the last call's target; "<missing>" if there is none
  std::vector<std::string> expectedBoxes;  // Windows-1252 texts of the error boxes, in order
  // The DLL's target where it differs: the text of a UTF-8 or UTF-16 profile comes in the ANSI
  // code page there, in UTF-8 on Linux.
  std::optional<std::string> expectedTargetOnWindows = std::nullopt;
};

const std::vector<E2eCase>& EndToEndCases();

// Test output names a case by its name.
inline void PrintTo(const E2eCase& c, std::ostream* os) {
  *os << c.name;
}

}  // namespace kaltrovin::test
