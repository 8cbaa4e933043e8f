// Runs `kaltrovin check` on inputs written by the tests and reads back what it reports.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kaltrovin::test {

// One finding as the JSON output gives it.
struct Reported {
  std::string file;  // the name without its directory
  std::size_t line = 0;
  std::size_t column = 0;
  std::string severity;
  std::string code;
  std::string message;
  std::string advice;  // the objects of the advice array, as written
  std::size_t furtherLines = 0;
  std::string foldedLines;  // "3,5,9"
  std::size_t otherLines = 0;
};

struct CheckOutput {
  int status = -1;
  std::string out;
  std::string err;
  std::vector<Reported> findings;  // parsed from out, when it is JSON

  // The findings of one code.
  std::vector<Reported> Of(const std::string& code) const;
};

// Runs the command with these arguments behind "check".
CheckOutput RunCheckCommand(const std::vector<std::string>& args);

// The inputs of one diagnosis: a drill file, and a tool table and a profile when given.
struct CheckInputs {
  CheckInputs(std::string drillText, std::optional<std::string> tableText = std::nullopt,
              std::optional<std::string> profileText = std::nullopt)
      : drill(std::move(drillText)), table(std::move(tableText)), profile(std::move(profileText)) {}

  std::string drill;
  std::optional<std::string> table;
  std::optional<std::string> profile;  // the [Drill] section's lines, without the section line
};

// Writes the inputs to drill.drl, tools.txt and profile.ini and checks them, with JSON output.
CheckOutput CheckFiles(const CheckInputs& inputs);

// A fixture that must draw one finding of a code at a place, with a message that contains a
// given text.
struct FindingCase {
  std::string what;  // what the case shows
  CheckInputs inputs;
  std::string code;
  std::size_t line = 0;
  std::size_t column = 0;
  std::string messagePart;
  std::string file = "drill.drl";
};
void ExpectFinding(const FindingCase& c);

// A fixture that must draw no finding of a code.
struct QuietCase {
  std::string what;
  CheckInputs inputs;
  std::string code;
};
void ExpectNoFinding(const QuietCase& c);

}  // namespace kaltrovin::test
