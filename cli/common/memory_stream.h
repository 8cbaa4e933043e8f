// A stream that reads a text in memory: a drill file prepared in memory, standard input kept to be
// read again.
#pragma once

#include <string_view>

#include "platform/files.h"

namespace kaltrovin {

// A binary stream over text, which must outlive it; null if none can be made. On Windows, whose C
// library reads no memory, the text goes into a temporary file that is gone once closed.
File ReadingStream(std::string_view text);

}  // namespace kaltrovin
