// The module's one way of reporting a failure: a modal error box with a German text. The texts,
// how a message is composed from its text and argument, and how a terminal shows it.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace kaltrovin {

// The messages, in Windows-1252, each with one conversion.
inline constexpr char kDrillFileNotOpened[] =
    "Datei '%s' f\xFC"
    "r Bohrdaten kann nicht ge\xF6"
    "ffnet werden!";
inline constexpr char kToolTableNotOpened[] =
    "Datei '%s' f\xFC"
    "r Bohrertabelle kann nicht ge\xF6"
    "ffnet werden!";
inline constexpr char kTargetNotOpened[] =
    "Zieldatei '%s' f\xFC"
    "r PLOVA-Bohrprogramm kann nicht ge\xF6"
    "ffnet werden!";
inline constexpr char kTargetIncomplete[] =
    "Zieldatei '%s' f\xFC"
    "r PLOVA-Bohrprogramm konnte nicht vollst\xE4"
    "ndig geschrieben werden!";
inline constexpr char kDrillFileNotRead[] =
    "Datei '%s' f\xFC"
    "r Bohrdaten konnte nicht vollst\xE4"
    "ndig gelesen werden!";
inline constexpr char kToolTableNotRead[] =
    "Datei '%s' f\xFC"
    "r Bohrertabelle konnte nicht vollst\xE4"
    "ndig gelesen werden!";
inline constexpr char kTooManyDiameters[] = "Zu viele Bohrdurchmesser! (max. %d)";

inline void ErrorBox(Platform& platform, Failure failure, std::string_view text,
                     std::string_view argument) {
  platform.ShowError({text, argument, failure});
}

// The message's text with its one conversion replaced by the argument, in Windows-1252.
std::string ComposeMessage(const ErrorMessage& message);

// The error box of a terminal: prefix and the message as one line, its text in the terminal's
// encoding (TerminalText) and the argument, a file name, the bytes it was given as; flushed at
// once.
void PrintErrorLine(std::FILE* stream, std::string_view prefix, const ErrorMessage& message);

// A Windows-1252 text of the system in the encoding that this platform's terminals show: UTF-8
// on POSIX, the ANSI code page on Windows (the code page of the file names a message quotes).
// Defined per platform.
std::string TerminalText(std::string_view windows1252);

}  // namespace kaltrovin
