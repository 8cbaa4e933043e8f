// Whether a drill file's holes are plated, where the file says so: a comment before its tool
// definitions (";TYPE=PLATED", "; #@! TA.AperFunction,NonPlated,NPTH,..."), a tool's own
// comment (";T01 Holesize 1. = ... PLATED MM"), or else the file's name ("-NPTH", "PTH_Through").
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "excellon/excellon.h"

namespace kaltrovin::prepare {

enum class Plating {
  Unknown,    // nothing says
  Plated,     // plated through: drilled before the plating
  NonPlated,  // drilled after the plating, or in a pass of its own
  Mixed,      // plated and unplated holes drilled as one tool (--merge-plating)
};

// What a tool's plating rests on.
struct PlatingOfTool {
  Plating plating = Plating::Unknown;
  std::size_t line = 0;  // the line that states it; 0: the file's name, or nothing
};

// What the comments of a drill file state of plating, gathered as the reader tells them.
class PlatingStatements {
 public:
  // A comment line: its number, and its text in upper case behind the ';'.
  void Comment(std::size_t line, std::string_view comment);

  // From its line on, the tools defined take this plating; or, with tool, this one tool has it.
  struct Statement {
    std::size_t line = 0;
    Plating plating = Plating::Unknown;
    std::optional<int> tool;
  };
  const std::vector<Statement>& Statements() const { return statements_; }

 private:
  std::vector<Statement> statements_;
};

class FilePlating {
 public:
  FilePlating() = default;
  // The plating of the file's tools from the statements of its comments, gathered as the file
  // was read, and from the file's name.
  static FilePlating Stated(const PlatingStatements& statements,
                            const std::vector<excellon::Tool>& tools, std::string_view fileName);

  // The plating of a tool: stated for it, else as the file's name says.
  PlatingOfTool Of(int tool) const;

 private:
  std::map<int, PlatingOfTool> stated_;
  Plating byName_ = Plating::Unknown;
};

// The plating a file's name states: "board-NPTH.drl", "Drill_PTH_Through.DRL",
// "x.unplated-drill.cnc", "ThruHolePlated.ncd".
Plating PlatingOfName(std::string_view fileName);

// "plated", "non-plated", "plated and non-plated"; empty for Unknown.
std::string_view PlatingName(Plating plating);

// "plated (stated on line 4)", "non-plated (by the file's name)"; empty for Unknown.
std::string PlatingText(const PlatingOfTool& plating);

}  // namespace kaltrovin::prepare
