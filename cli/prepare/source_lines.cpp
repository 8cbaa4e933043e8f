/*
 * Keeps the files in the order they are added, each with the count of lines before it, and from
 * that turns a board line back into a file and its own line.
 */
#include "cli/prepare/source_lines.h"

namespace kaltrovin::prepare {

std::size_t SourceLines::Add(std::string_view name, std::size_t lines) {
  const std::size_t offset = files_.empty() ? 0 : files_.back().offset + files_.back().lines;
  files_.push_back({std::string(name), offset, lines});
  return offset;
}

std::size_t SourceLines::FileOf(std::size_t boardLine) const {
  for (std::size_t file = 0; file + 1 < files_.size(); ++file) {
    if (boardLine <= files_[file].offset + files_[file].lines) {
      return file;
    }
  }
  return files_.empty() ? 0 : files_.size() - 1;
}

std::string SourceLines::Where(std::size_t boardLine) const {
  if (boardLine == 0) {
    return Names();
  }
  const SourceFile& file = files_[FileOf(boardLine)];
  return file.name + ":" + std::to_string(boardLine - file.offset);
}

std::string SourceLines::Names() const {
  std::string names;
  for (const SourceFile& file : files_) {
    names += (names.empty() ? "" : ", ") + file.name;
  }
  return names;
}

}  // namespace kaltrovin::prepare
