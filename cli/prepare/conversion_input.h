// The input of a conversion with --prepare: the drill file read by meaning and prepared in memory
// for the profile, and the tool table of its own tool definitions.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "cli/prepare/prepare_options.h"
#include "excellon/excellon.h"
#include "platform/files.h"
#include "platform/platform.h"

namespace kaltrovin::prepare {

// A slot of the prepared copy as its program drills it: the slot (millimetres, the drill file's
// frame), the index among the program's holes of its first hit, and where that hit lies.
struct PreparedSlot {
  excellon::Slot slot;
  std::size_t firstHit = 0;
  excellon::Point hitAt;
};

class ConversionInput {
 public:
  // Reads and prepares the drill file for the profile in settingsFile (null: the defaults), as
  // the platform reads it, and as how's reading options say; a file that expands to more than
  // how's limit of holes fails.
  ConversionInput(const std::string& drillFile, const char* settingsFile, const PrepareOptions& how,
                  Platform& platform);
  ConversionInput(const ConversionInput&) = delete;
  ConversionInput& operator=(const ConversionInput&) = delete;

  // Why there is no input: the drill file cannot be read, or the profile cannot carry its holes;
  // empty when there is.
  const std::string& Failure() const { return failure_; }
  std::FILE* DrillStream() const { return drill_.get(); }
  std::FILE* ToolTableStream() const { return toolTable_.get(); }
  // One line for each thing left out or inferred.
  const std::vector<std::string>& Warnings() const { return warnings_; }
  // Lines that tell without warning: the drill file's wide encoding, tools usually milled.
  const std::vector<std::string>& Notes() const { return notes_; }
  // The slots drilled as hits, in the order of their first hits.
  const std::vector<PreparedSlot>& Slots() const { return slots_; }

 private:
  std::string drillText_;  // the streams read these
  std::string toolTableText_;
  File drill_;
  File toolTable_;
  std::vector<std::string> warnings_;
  std::vector<std::string> notes_;
  std::vector<PreparedSlot> slots_;
  std::string failure_;
};

}  // namespace kaltrovin::prepare
