// What the diagnosis reports: findings, each of a kind, at a place in a file.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/check/rules.h"
#include "cli/check/source.h"

namespace kaltrovin::check {

// A place in a line, kept beyond the reading of that line.
struct Mark {
  std::size_t line = 0;
  std::size_t at = 0;  // position in the line's text
  std::string source;  // the line's text
};
Mark MarkOf(const SourceLine& line, std::size_t at);

// A profile value that mends what a finding tells, for tools that act on the report.
struct Advice {
  std::string setting;  // a key of the [Drill] section
  std::string suggested;
};

struct Finding {
  Kind kind{};
  std::size_t line = 0;    // 0: the file as a whole
  std::size_t column = 0;  // from 1; 0 where the finding points at no place in a line
  std::string message;
  std::string source;  // the text of the line
  std::vector<Advice> advice;
  std::size_t furtherLines = 0;          // more lines with the same finding
  std::vector<std::size_t> foldedLines;  // the first of those further lines
  std::size_t otherLines = 0;            // lines with other findings of this kind that are not kept
};

// A finding at a line and column (from 1) whose text is source.
Finding FindingAt(Kind kind, std::size_t line, std::size_t column, std::string message,
                  std::string source);
// A finding about the place at in line (a position in its text, or its end).
Finding FindingAt(Kind kind, const SourceLine& line, std::size_t at, std::string message);
Finding FindingAt(Kind kind, const Mark& mark, std::string message);
// A finding about a whole file.
Finding FileFinding(Kind kind, std::string message);

// How many distinct findings of one kind a list keeps, and how many folded lines of each.
inline constexpr std::size_t kKeptPerKind = 8;
inline constexpr std::size_t kListedFoldedLines = 100;

// The findings of one file, in memory bounded by the kinds, not by the lines. A finding whose
// kind and message equal an earlier one's is counted as a further line of that one, so that a
// file with a thousand such lines draws one finding; beyond a few distinct findings of a kind,
// the rest are counted on the last one kept.
class FindingList {
 public:
  void Add(Finding finding);
  // Adds every finding of other, as findings of kind, with consequence behind each message.
  void AddAll(const FindingList& other, Kind kind, std::string_view consequence);
  // In the order of their places in the file; valid while the list is not changed.
  std::vector<const Finding*> Sorted() const;
  bool HasWarnings() const;
  bool Empty() const { return byKind_.empty(); }
  bool Has(const Kind& kind) const { return byKind_.contains(kind.code); }
  // How many warnings were added so far, folded or not: a caller tells by it whether a step
  // found anything.
  std::size_t WarningsAdded() const { return warningsAdded_; }

 private:
  void Fold(Finding& kept, std::size_t line, std::size_t count);
  std::map<std::string_view, std::vector<Finding>> byKind_;
  std::vector<std::string_view> kindOrder_;  // in the order of their first finding
  std::size_t warningsAdded_ = 0;
};

}  // namespace kaltrovin::check
