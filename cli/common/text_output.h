// Text for people (messages, summaries, help, reports) on a standard stream or in a report file.
// The commands compose it in the system's narrow encoding, the one of the file names they are
// given: UTF-8 on POSIX, the ANSI code page on Windows. On Windows a console is written in UTF-16,
// so that cmd.exe and PowerShell show every character whatever their code page, and a pipe or a
// file takes UTF-8; elsewhere the bytes pass as they are.
//
// Programs and prepared drill files are no text for people: they keep their bytes (Print).
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace kaltrovin {

// Writes the text; whether all of it was written.
bool WriteText(std::FILE* stream, std::string_view text);

// A text of the system's narrow encoding in UTF-8, for a file that declares it (the preview): as
// it is on POSIX, converted from the ANSI code page on Windows.
std::string SystemTextToUtf8(std::string_view text);

}  // namespace kaltrovin
