// The findings of one reading, folded so that their memory stays bounded whatever the file.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "excellon/excellon.h"

namespace kaltrovin::excellon {

class FindingList {
 public:
  // Counts a line of this kind and text: into the finding of the same kind and text where there
  // is one, else into a new finding, or, once a kind holds kMaxPerKind texts, into its last one.
  void Add(FindingKind kind, std::size_t line, std::string_view text, std::size_t count = 1);
  // Counts a line into the finding last counted where that is of this kind (the next move of a
  // routed path), else as Add does.
  void Continue(FindingKind kind, std::size_t line, std::string_view text);

  std::vector<Finding> Take() { return std::move(findings_); }

  static constexpr std::size_t kMaxPerKind = 16;

 private:
  std::vector<Finding> findings_;
  std::size_t last_ = static_cast<std::size_t>(-1);
};

}  // namespace kaltrovin::excellon
