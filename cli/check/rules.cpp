/*
 * Answers two questions about a registered kind, whether it is a common note and which words stand
 * for its severity and its finder.
 */
#include "cli/check/rules.h"

#include <algorithm>

namespace kaltrovin::check {

bool IsCommonNote(const Kind& kind) {
  return std::ranges::find(kCommonNotes, kind.code) != std::end(kCommonNotes);
}

std::string_view SeverityText(Severity severity) {
  return severity == Severity::Warning ? "warning" : "note";
}

std::string_view FinderText(Finder finder) {
  switch (finder) {
    case Finder::DrillLine:
    case Finder::DrillFile:
      return "drill file";
    case Finder::Meaning:
      return "meaning";
    case Finder::ToolTable:
      return "tool table";
    case Finder::Profile:
      break;
  }
  // Finder::Profile gets here through its break, so every path returns a text.
  return "profile";
}

}  // namespace kaltrovin::check
