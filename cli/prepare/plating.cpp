/*
 * Works out whether each tool's holes are plated, from comment text and the file's name. Comment
 * lines are first collected as statements, each for one tool or for the tools defined after it;
 * Stated then resolves them against the tool list into a map by tool number. Of looks a tool up
 * there and falls back on what the name gave. PlatingName and PlatingText turn the result into
 * words for messages.
 */
#include "cli/prepare/plating.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace kaltrovin::prepare {
namespace {

std::string Upper(std::string_view text) {
  std::string upper(text);
  // The lambda takes unsigned char because std::toupper is undefined for negative values, which a
  // plain char may hold for bytes outside ASCII.
  std::ranges::transform(upper, upper.begin(),
                         [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return upper;
}

bool IsLetter(char c) {
  return c >= 'A' && c <= 'Z';
}

// Whether word stands in text (upper case) with no letter on either side: "PTH" in "X-PTH.DRL"
// and "DRILL_PTH_THROUGH", not in "DEPTH".
bool HasWord(std::string_view text, std::string_view word) {
  // A match that touches a letter is passed over and the search resumes one character on: in
  // "DEPTH-PTH" the match at 2 fails, the one at 6 counts.
  for (std::size_t at = text.find(word); at != text.npos; at = text.find(word, at + 1)) {
    const std::size_t end = at + word.size();
    if ((at == 0 || !IsLetter(text[at - 1])) && (end == text.size() || !IsLetter(text[end]))) {
      return true;
    }
  }
  return false;
}

// The plating a comment line (upper case, after ';') states, if any.
std::optional<Plating> CommentPlating(std::string_view comment) {
  // Tested before the plated words, since "NONPLATED" itself contains "PLATED".
  const bool unplated = comment.find("NON_PLATED") != comment.npos ||
                        comment.find("NONPLATED") != comment.npos || HasWord(comment, "NPTH");
  if (unplated) {
    return Plating::NonPlated;
  }
  if (comment.find("PLATED") != comment.npos || HasWord(comment, "PTH")) {
    return Plating::Plated;
  }
  return std::nullopt;
}

// The tool a comment names at its start: ";T01 Holesize 1. = ..." names tool 1.
std::optional<int> CommentTool(std::string_view comment) {
  std::size_t at = comment.find_first_not_of(' ');
  if (at == comment.npos || comment[at] != 'T') {
    return std::nullopt;
  }
  int number = 0;
  std::size_t digits = 0;
  // At most six digits are read, so number stays within 999999 and cannot overflow; a seventh
  // digit leaves ended false and no tool is named.
  for (++at; at < comment.size() && comment[at] >= '0' && comment[at] <= '9' && digits < 6;
       ++at, ++digits) {
    number = number * 10 + (comment[at] - '0');
  }
  const bool ended = at == comment.size() || comment[at] == ' ' || comment[at] == '\t';
  // "TYPE=PLATED" starts with T but has no digits, so it names no tool and counts as a statement
  // for all tools.
  return digits > 0 && ended ? std::optional<int>(number) : std::nullopt;
}

}  // namespace

void PlatingStatements::Comment(std::size_t line, std::string_view comment) {
  if (std::optional<Plating> plating = CommentPlating(comment)) {
    statements_.push_back({line, *plating, CommentTool(comment)});
  }
}

FilePlating FilePlating::Stated(const PlatingStatements& statements,
                                const std::vector<excellon::Tool>& tools,
                                std::string_view fileName) {
  FilePlating plating;
  plating.byName_ = PlatingOfName(fileName);
  std::map<int, PlatingOfTool>& stated = plating.stated_;
  for (const excellon::Tool& tool : tools) {
    // The last statement for all tools above the tool's definition.
    for (const PlatingStatements::Statement& statement : statements.Statements()) {
      if (statement.line >= tool.line) {
        break;
      }
      if (!statement.tool) {
        stated[tool.number] = {statement.plating, statement.line};
      }
    }
  }
  // This runs second so that a tool's own statement replaces a general one, wherever in the file
  // it stands; of several for one tool, the last wins.
  for (const PlatingStatements::Statement& statement : statements.Statements()) {
    if (statement.tool) {
      stated[*statement.tool] = {statement.plating, statement.line};
    }
  }
  return plating;
}

PlatingOfTool FilePlating::Of(int tool) const {
  auto found = stated_.find(tool);
  return found != stated_.end() ? found->second : PlatingOfTool{byName_, 0};
}

Plating PlatingOfName(std::string_view fileName) {
  // Only the last path component counts, so a folder's name has no say.
  const std::string name = Upper(std::filesystem::path(fileName).filename().string());
  if (HasWord(name, "NPTH") || name.find("UNPLATED") != name.npos ||
      name.find("NONPLATED") != name.npos || name.find("NON_PLATED") != name.npos ||
      name.find("NON-PLATED") != name.npos) {
    return Plating::NonPlated;
  }
  if (HasWord(name, "PTH") || name.find("PLATED") != name.npos) {
    return Plating::Plated;
  }
  return Plating::Unknown;
}

std::string_view PlatingName(Plating plating) {
  switch (plating) {
    case Plating::Plated:
      return "plated";
    case Plating::NonPlated:
      return "non-plated";
    case Plating::Mixed:
      return "plated and non-plated";
    case Plating::Unknown:
      break;
  }
  return {};
}

std::string PlatingText(const PlatingOfTool& plating) {
  std::string text(PlatingName(plating.plating));
  // Mixed gets no source, as a single line or name would not account for both kinds.
  if (text.empty() || plating.plating == Plating::Mixed) {
    return text;
  }
  return text + (plating.line > 0 ? " (stated on line " + std::to_string(plating.line) + ")"
                                  : std::string(" (by the file's name)"));
}

}  // namespace kaltrovin::prepare
