// What the diagnosis reports: findings, each of a kind, at a place in a file.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/check/source.h"

namespace kaltrovin::check {

enum class Severity { Note, Warning };

// A kind of finding: its code name and how grave it is.
struct Kind {
  std::string_view code;
  Severity severity;
};

// A place in a line, kept beyond the reading of that line.
struct Mark {
  std::size_t line = 0;
  std::size_t at = 0;  // position in the line's text
  std::string source;  // the line's text
};
Mark MarkOf(const SourceLine& line, std::size_t at);

struct Finding {
  Kind kind;
  std::size_t line = 0;    // 0: the file as a whole
  std::size_t column = 0;  // from 1; 0 where the finding points at no place in a line
  std::string message;
  std::string source;            // the text of the line
  std::size_t furtherLines = 0;  // more lines with the same finding
};

// A finding about the place at in line (a position in its text, or its end).
Finding FindingAt(Kind kind, const SourceLine& line, std::size_t at, std::string message);
Finding FindingAt(Kind kind, const Mark& mark, std::string message);
// A finding about a whole file.
Finding FileFinding(Kind kind, std::string message);

// The findings of one file. A finding whose kind and message equal an earlier one's is counted
// as a further line of that one, so that a file with a thousand such lines draws one finding.
class FindingList {
 public:
  void Add(Finding finding);
  // In the order of their places in the file.
  std::vector<Finding> Sorted() const;
  bool HasWarnings() const;

 private:
  std::vector<Finding> findings_;
  std::map<std::pair<std::string_view, std::string>, std::size_t> index_;
};

}  // namespace kaltrovin::check
