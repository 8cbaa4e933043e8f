/*
 * Reads an input to its end and turns it into text, or into a sentence that says why it could not.
 * ReadInputPieces, written once for Windows and once for POSIX, hands over chunks; ReadInputBytes
 * gathers them into one string; ReadInputText then detects the encoding, refuses binary data and
 * decodes wide text. Failures travel back as strings, not exceptions, and a failed read yields no
 * text at all. SniffEncoding stands apart: it opens the file itself and looks only at its start.
 */
#include "cli/common/input_file.h"

#include "cli/common/command_platform.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include "cli/common/arguments.h"
#include "platform/files.h"

namespace kaltrovin {
namespace {

constexpr std::string_view kStandardInput = "-";

std::string Unreadable(std::string_view what, const std::string& file, std::string_view reason) {
  return std::string(what) + " " + QuotedArgument(file) + " cannot be read: " + std::string(reason);
}

std::string ReadFault(std::string_view what, const std::string& file, std::size_t offset,
                      int error) {
  return Unreadable(what, file, "at byte " + std::to_string(offset) + ": " + std::strerror(error));
}

}  // namespace

#ifdef _WIN32

std::optional<std::string> ReadInputPieces(const std::string& file, std::string_view what,
                                           const std::function<void(std::string_view)>& take,
                                           std::optional<std::size_t>* size) {
  const bool standard = file == kStandardInput;
  if (standard) {
    UseBinaryMode(stdin);  // the bytes as they are: text mode would drop CRs and stop at Ctrl-Z
  }
  std::FILE* stream = standard ? stdin : std::fopen(file.c_str(), "rb");
  if (!stream) {
    return Unreadable(what, file, std::strerror(errno));
  }
  struct __stat64 st;
  // A pipe or a console has no size to tell, so size stays unset there and the caller must do
  // without it.
  if (size && _fstat64(_fileno(stream), &st) == 0 && (st.st_mode & _S_IFREG) != 0) {
    *size = static_cast<std::size_t>(st.st_size);
  }
  char chunk[64 * 1024];
  std::size_t got = 0;
  std::size_t offset = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, stream)) > 0) {
    offset += got;
    take(std::string_view(chunk, got));
  }
  // Taken before fclose, which may itself change errno.
  const int error = errno;
  const bool failed = std::ferror(stream) != 0;
  if (!standard) {
    std::fclose(stream);
  }
  if (failed) {
    // The C library may report a stream error without setting errno; EIO then stands in, so that
    // the message still has a reason.
    return ReadFault(what, file, offset, error ? error : EIO);
  }
  return std::nullopt;
}

#else

// Reads with read(2) itself, so that each failure of the system comes back with its reason.
std::optional<std::string> ReadInputPieces(const std::string& file, std::string_view what,
                                           const std::function<void(std::string_view)>& take,
                                           std::optional<std::size_t>* size) {
  const bool standard = file == kStandardInput;
  const int fd = standard ? STDIN_FILENO : ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return Unreadable(what, file, std::strerror(errno));
  }
  struct stat st;
  const bool known = ::fstat(fd, &st) == 0;
  // open succeeds on a directory for reading and only read would fail, so it is caught here, with
  // a plainer reason than an error at byte 0.
  if (known && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return Unreadable(what, file, "it is a directory");
  }
  if (size && known && S_ISREG(st.st_mode)) {
    *size = static_cast<std::size_t>(st.st_size);
  }
  char chunk[64 * 1024];
  int error = 0;
  std::size_t offset = 0;
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    // A signal that interrupts read before any byte has come is no failure: the same read is tried
    // again, and offset is unchanged.
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      error = errno;
    }
    if (got <= 0) {
      break;
    }
    // Counts only bytes already handed to take, so after a failure offset is where the failing
    // read began: two full chunks of 65,536 bytes and then an error give "at byte 131072". take
    // has seen those pieces by then, so a caller must be ready to discard them.
    offset += static_cast<std::size_t>(got);
    take(std::string_view(chunk, static_cast<std::size_t>(got)));
  }
  // Standard input was not opened here, so it is left open.
  if (!standard) {
    ::close(fd);
  }
  if (error != 0) {
    return ReadFault(what, file, offset, error);
  }
  return std::nullopt;
}

#endif

InputContent ReadInputBytes(const std::string& file, std::string_view what) {
  std::string content;
  std::optional<std::size_t> size;
  std::optional<std::string> failure = ReadInputPieces(
      file, what,
      [&](std::string_view piece) {
        // size is set before the first piece arrives, so the room can be reserved at that moment;
        // for a pipe it is empty and the string grows as it must.
        if (content.empty() && size) {
          content.reserve(*size);  // held once, not grown
        }
        content.append(piece);
      },
      &size);
  if (failure) {
    // What was read before the failure is dropped, so that a truncated input cannot pass for a
    // whole one.
    return {std::nullopt, std::move(*failure)};
  }
  return {std::move(content), {}};
}

std::string BinaryFailure(const std::string& file, std::string_view what) {
  return QuotedArgument(file) + " holds binary data: it is not a " + std::string(what);
}

InputContent ReadInputText(const std::string& file, std::string_view what) {
  InputContent input = ReadInputBytes(file, what);
  if (!input.text) {
    return input;
  }
  input.encoding = DetectEncoding(*input.text);
  if (input.encoding == Encoding::Binary) {
    return {std::nullopt, BinaryFailure(file, what)};
  }
  // encoding keeps the value found in the file even though text is now decoded, so a caller can
  // still tell that a conversion took place.
  if (IsWide(input.encoding)) {
    input.text = DecodeWide(*input.text, input.encoding);
  }
  return input;
}

Encoding SniffEncoding(const std::string& file) {
  File stream(OpenForReading(file.c_str()));
  if (!stream) {
    return Encoding::Bytes;
  }
  char start[4096];
  const std::size_t got = std::fread(start, 1, sizeof start, stream.get());
  return DetectEncoding(std::string_view(start, got));
}

std::string DecodedNote(const std::string& file, Encoding encoding) {
  return QuotedArgument(file) + " is " + std::string(EncodingName(encoding)) +
         " text: read as such";
}

}  // namespace kaltrovin
