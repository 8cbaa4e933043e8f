/*
 * Builds findings and gathers them into a bounded list for one file. Add groups a finding by its
 * kind's code, then folds it into one with the same message, keeps it, or merely counts it. Sorted
 * hands out pointers to the kept findings in file order, and AddAll uses it to carry one list's
 * findings into another under a new kind.
 */
#include "cli/check/finding.h"

#include <algorithm>

namespace kaltrovin::check {

Mark MarkOf(const SourceLine& line, std::size_t at) {
  return {line.number, at, std::string(line.text)};
}

Finding FindingAt(Kind kind, std::size_t line, std::size_t column, std::string message,
                  std::string source) {
  Finding finding;
  finding.kind = kind;
  finding.line = line;
  finding.column = column;
  finding.message = std::move(message);
  finding.source = std::move(source);
  return finding;
}

Finding FindingAt(Kind kind, const SourceLine& line, std::size_t at, std::string message) {
  return FindingAt(kind, line.number, at + 1, std::move(message), std::string(line.text));
}

Finding FindingAt(Kind kind, const Mark& mark, std::string message) {
  return FindingAt(kind, mark.line, mark.at + 1, std::move(message), mark.source);
}

Finding FileFinding(Kind kind, std::string message) {
  return FindingAt(kind, 0, 0, std::move(message), {});
}

void FindingList::Fold(Finding& kept, std::size_t line, std::size_t count) {
  if (kept.foldedLines.size() < kListedFoldedLines && line != 0) {
    kept.foldedLines.push_back(line);
  }
  kept.furtherLines += count;
}

void FindingList::Add(Finding finding) {
  warningsAdded_ += finding.kind.severity == Severity::Warning ? 1 : 0;
  auto [entry, added] = byKind_.try_emplace(finding.kind.code);
  if (added) {
    kindOrder_.push_back(finding.kind.code);
  }
  std::vector<Finding>& kept = entry->second;
  auto same = std::find_if(kept.begin(), kept.end(),
                           [&](const Finding& k) { return k.message == finding.message; });
  if (same != kept.end()) {
    Fold(*same, finding.line, 1 + finding.furtherLines);
    for (std::size_t line : finding.foldedLines) {
      Fold(*same, line, 0);
    }
    same->otherLines += finding.otherLines;
  } else if (kept.size() < kKeptPerKind) {
    kept.push_back(std::move(finding));
  } else {
    // The kind is full, so back() is the eighth finding; a ninth message that recurs is counted
    // here each time.
    kept.back().otherLines += 1 + finding.furtherLines + finding.otherLines;
  }
}

void FindingList::AddAll(const FindingList& other, Kind kind, std::string_view consequence) {
  for (const Finding* finding : other.Sorted()) {
    Finding moved = *finding;
    moved.kind = kind;
    moved.message += consequence;
    Add(std::move(moved));
  }
}

std::vector<const Finding*> FindingList::Sorted() const {
  std::size_t count = 0;
  for (const auto& [code, findings] : byKind_) {
    count += findings.size();
  }
  std::vector<const Finding*> sorted;
  sorted.reserve(count);
  for (std::string_view code : kindOrder_) {
    for (const Finding& finding : byKind_.at(code)) {
      sorted.push_back(&finding);
    }
  }
  std::stable_sort(sorted.begin(), sorted.end(), [](const Finding* a, const Finding* b) {
    return std::pair(a->line, a->column) < std::pair(b->line, b->column);
  });
  return sorted;
}

bool FindingList::HasWarnings() const {
  return std::any_of(byKind_.begin(), byKind_.end(), [](const auto& entry) {
    // Add leaves no entry without a finding, so front() exists; its severity stands for the whole
    // kind.
    return entry.second.front().kind.severity == Severity::Warning;
  });
}

}  // namespace kaltrovin::check
