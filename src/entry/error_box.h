// The system's one way of reporting a failure: a modal error box with a German text.
#pragma once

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
inline constexpr char kTooManyDiameters[] = "Zu viele Bohrdurchmesser! (max. %d)";

inline void ErrorBox(Platform& platform, Failure failure, std::string_view text,
                     std::string_view argument) {
  platform.ShowError({text, argument, failure});
}

}  // namespace kaltrovin
