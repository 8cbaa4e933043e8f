// The inputs that the commands read by meaning (drill files, reports, tool tables, profiles):
// read whole in one pass, so that a pipe gives what a file gives, with every read checked to the
// end of the file.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "cli/common/text_encoding.h"

namespace kaltrovin {

struct InputContent {
  std::optional<std::string> text;  // none: failure says why
  // "drill file 'a.drl' cannot be read: at byte 6116: Input/output error"
  std::string failure;
  Encoding encoding = Encoding::Bytes;  // what the file was: text is decoded from a wide one
};

// Hands the bytes of the file ("-": standard input) to take as they are read, in pieces of some
// kilobytes, every read checked, to the file's end; where it is a regular file, sets size before
// the first piece. The failure, with the byte offset of a read that
// failed; none where every read succeeded. what names the input in the failure ("drill file").
std::optional<std::string> ReadInputPieces(const std::string& file, std::string_view what,
                                           const std::function<void(std::string_view)>& take,
                                           std::optional<std::size_t>* size = nullptr);

// The failure for a file of binary data: "'a.bin' holds binary data: it is not a drill file".
std::string BinaryFailure(const std::string& file, std::string_view what);

// The bytes of the file ("-": standard input) as they stand. what names the input in the
// failure ("drill file").
InputContent ReadInputBytes(const std::string& file, std::string_view what);

// The file's text in single bytes: a UTF-16 or UTF-32 file decoded to UTF-8, a file of binary
// data refused as not being a `what`.
InputContent ReadInputText(const std::string& file, std::string_view what);

// The encoding that the first bytes of the file show; Bytes where it cannot be read.
Encoding SniffEncoding(const std::string& file);

// "'a.drl' is UTF-16LE text: read as such", for the note where an input was decoded.
std::string DecodedNote(const std::string& file, Encoding encoding);

}  // namespace kaltrovin
