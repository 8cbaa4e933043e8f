#include "cli/check/finding.h"

#include <algorithm>

namespace kaltrovin::check {

Mark MarkOf(const SourceLine& line, std::size_t at) {
  return {line.number, at, std::string(line.text)};
}

Finding FindingAt(Kind kind, const SourceLine& line, std::size_t at, std::string message) {
  return {kind, line.number, at + 1, std::move(message), std::string(line.text), 0};
}

Finding FindingAt(Kind kind, const Mark& mark, std::string message) {
  return {kind, mark.line, mark.at + 1, std::move(message), mark.source, 0};
}

Finding FileFinding(Kind kind, std::string message) {
  return {kind, 0, 0, std::move(message), {}, 0};
}

void FindingList::Add(Finding finding) {
  auto [it, added] = index_.try_emplace({finding.kind.code, finding.message}, findings_.size());
  if (added) {
    findings_.push_back(std::move(finding));
  } else {
    ++findings_[it->second].furtherLines;
  }
}

std::vector<Finding> FindingList::Sorted() const {
  std::vector<Finding> sorted = findings_;
  std::stable_sort(sorted.begin(), sorted.end(), [](const Finding& a, const Finding& b) {
    return std::pair(a.line, a.column) < std::pair(b.line, b.column);
  });
  return sorted;
}

bool FindingList::HasWarnings() const {
  return std::any_of(findings_.begin(), findings_.end(),
                     [](const Finding& f) { return f.kind.severity == Severity::Warning; });
}

}  // namespace kaltrovin::check
