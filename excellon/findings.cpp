/*
 * Folds findings into a list of at most kMaxPerKind entries per kind; Add notes the entry it
 * counted in last_, and Continue extends that one without comparing texts.
 */
#include "excellon/findings.h"

#include <string>

namespace kaltrovin::excellon {

void FindingList::Add(FindingKind kind, std::size_t line, std::string_view text,
                      std::size_t count) {
  std::size_t ofKind = 0;
  std::size_t lastOfKind = 0;
  for (std::size_t i = 0; i < findings_.size(); ++i) {
    Finding& finding = findings_[i];
    if (finding.kind != kind) {
      continue;
    }
    if (finding.text == text) {
      finding.count += count;
      last_ = i;
      return;
    }
    ++ofKind;
    lastOfKind = i;
  }
  if (ofKind >= kMaxPerKind) {
    // A further text is counted but not kept, under the kind's last entry.
    findings_[lastOfKind].count += count;
    last_ = lastOfKind;
    return;
  }
  findings_.push_back({kind, line, count, std::string(text)});
  last_ = findings_.size() - 1;
}

void FindingList::Continue(FindingKind kind, std::size_t line, std::string_view text) {
  // Before the first Add, last_ is the largest size_t, so this fails.
  if (last_ < findings_.size() && findings_[last_].kind == kind) {
    ++findings_[last_].count;
  } else {
    Add(kind, line, text);
  }
}

}  // namespace kaltrovin::excellon
