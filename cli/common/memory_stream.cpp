#include "cli/common/memory_stream.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace kaltrovin {

#ifdef _WIN32

File ReadingStream(std::string_view text) {
  char directory[MAX_PATH + 1];
  char path[MAX_PATH + 1];
  if (GetTempPathA(sizeof directory, directory) == 0 ||
      GetTempFileNameA(directory, "kal", 0, path) == 0) {
    return nullptr;
  }
  // "T": kept in memory where the system can, "D": deleted once closed.
  File stream(std::fopen(path, "w+bTD"));
  if (!stream || !Print(stream.get(), text) || std::fflush(stream.get()) != 0) {
    return nullptr;
  }
  std::rewind(stream.get());
  return stream;
}

#else

File ReadingStream(std::string_view text) {
  // fmemopen does not write to a buffer opened for reading.
  return File(fmemopen(const_cast<char*>(text.data()), text.size(), "rb"));
}

#endif

}  // namespace kaltrovin
