/*
 * Writes text in the form its destination can show. On Windows the narrow text is widened to
 * UTF-16, then either written straight to a console or turned into UTF-8 for Print. Elsewhere the
 * bytes go to Print unchanged.
 */
#include "cli/common/text_output.h"

#include <algorithm>
#include <string>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#endif

#include "platform/files.h"

namespace kaltrovin {

#ifdef _WIN32
namespace {

std::wstring Widened(std::string_view text) {
  const int length = static_cast<int>(text.size());
  // The first call, given no buffer, returns the length needed; the second fills the string. An
  // empty text gives an empty string.
  std::wstring wide(MultiByteToWideChar(CP_ACP, 0, text.data(), length, nullptr, 0), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), length, wide.data(), static_cast<int>(wide.size()));
  return wide;
}

// The console that stream writes to, if it writes to one.
HANDLE ConsoleOf(std::FILE* stream) {
  const intptr_t handle = _get_osfhandle(_fileno(stream));
  DWORD mode = 0;
  // GetConsoleMode fails for a file or a pipe, which sends WriteText down its UTF-8 path.
  if (handle == -1 || !GetConsoleMode(reinterpret_cast<HANDLE>(handle), &mode)) {
    return nullptr;
  }
  return reinterpret_cast<HANDLE>(handle);
}

bool WriteConsoleText(HANDLE console, std::string_view text) {
  const std::wstring wide = Widened(text);
  std::size_t at = 0;
  while (at < wide.size()) {
    // A console takes a limited amount per call; 16 Ki characters pass everywhere.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(wide.size() - at, 16384));
    DWORD written = 0;
    // A call may take less than offered, so the loop advances by what was written: 20000
    // characters go as 16384, then 3616. No progress counts as failure, or the loop would never
    // end.
    if (!WriteConsoleW(console, wide.data() + at, chunk, &written, nullptr) || written == 0) {
      return false;
    }
    at += written;
  }
  return true;
}

}  // namespace

std::string SystemTextToUtf8(std::string_view text) {
  const std::wstring wide = Widened(text);
  const int length = static_cast<int>(wide.size());
  std::string utf8(
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, utf8.data(), static_cast<int>(utf8.size()),
                      nullptr, nullptr);
  return utf8;
}

bool WriteText(std::FILE* stream, std::string_view text) {
  if (HANDLE console = ConsoleOf(stream)) {
    // What the stream holds goes first, so that the lines keep their order.
    return std::fflush(stream) == 0 && WriteConsoleText(console, text);
  }
  return Print(stream, SystemTextToUtf8(text));
}

#else

std::string SystemTextToUtf8(std::string_view text) {
  return std::string(text);
}

bool WriteText(std::FILE* stream, std::string_view text) {
  return Print(stream, text);
}

#endif

}  // namespace kaltrovin
