/*
 * Creates files and appends tab-separated records to them: Command writes its fields raw and
 * rejects separators in them, while Output escapes its texts; both end a record with a bare line
 * feed.
 */
#include "host_records.h"

#include <fstream>
#include <stdexcept>
#include <string>

#include "transcript.h"

namespace kaltrovin::test {

void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    throw std::runtime_error("cannot write " + path.string());
  }
}

HostRecords::HostRecords(const std::filesystem::path& path)
    : file_(std::fopen(path.c_str(), "wb")) {
  // A throw here skips the destructor, so fclose never gets a null file_.
  if (!file_) {
    throw std::runtime_error("cannot write " + path.string());
  }
}

HostRecords::~HostRecords() {
  std::fclose(file_);
}

void HostRecords::Command(std::initializer_list<std::string_view> fields) {
  const char* separator = "";
  for (std::string_view field : fields) {
    // Fields go out unescaped: a tab would split one into two, and a line break would end the
    // record early.
    if (field.find_first_of("\t\r\n") != std::string_view::npos) {
      throw std::runtime_error("a command field holds a tab or a line break");
    }
    std::fputs(separator, file_);
    std::fwrite(field.data(), 1, field.size(), file_);
    separator = "\t";
  }
  std::fputc('\n', file_);
}

void HostRecords::Output(std::string_view kind, std::initializer_list<std::string_view> texts) {
  std::fwrite(kind.data(), 1, kind.size(), file_);
  for (std::string_view text : texts) {
    std::fputc('\t', file_);
    // A tab in a text comes out as \x09, so texts need no check.
    WriteTranscriptText(file_, text.data(), text.size());
  }
  std::fputc('\n', file_);
}

}  // namespace kaltrovin::test
