// The lines of a board's drill files numbered as one sequence, so that a hole's line also tells
// its file: the first file's lines are 1 to its count, the second's follow, and so on.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kaltrovin::prepare {

class SourceLines {
 public:
  // Adds a file of this many lines; returns what its line numbers are moved by.
  std::size_t Add(std::string_view name, std::size_t lines);

  // The file a board line (above 0) is in.
  std::size_t FileOf(std::size_t boardLine) const;
  // "b.drl:12" for a board line; the files' names alone for line 0.
  std::string Where(std::size_t boardLine) const;
  // The names of all files, as messages about the whole board give them: "a.drl, b.drl".
  std::string Names() const;
  const std::string& Name(std::size_t file) const { return files_[file].name; }

 private:
  struct SourceFile {
    std::string name;
    std::size_t offset = 0;
    std::size_t lines = 0;
  };
  std::vector<SourceFile> files_;
};

}  // namespace kaltrovin::prepare
