// Writing the Windows test host's inputs and what it must print, from the Linux side.
#pragma once

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string_view>

namespace kaltrovin::test {

// Writes bytes to a file, creating its directory; throws where that fails.
void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes);

// A file of records, one per line, fields separated by tabs, as the host reads and prints them.
class HostRecords {
 public:
  explicit HostRecords(const std::filesystem::path& path);
  ~HostRecords();
  HostRecords(const HostRecords&) = delete;
  HostRecords& operator=(const HostRecords&) = delete;

  // A command of the host's calls file: its fields as they stand.
  void Command(std::initializer_list<std::string_view> fields);
  // A record of the host's output: its kind, then texts in transcript form.
  void Output(std::string_view kind, std::initializer_list<std::string_view> texts);

 private:
  std::FILE* file_;
};

}  // namespace kaltrovin::test
