// What the reader carries from one line of a drill file to the next: the modes the file has set
// so far. Everything else the reader keeps is what the lines gave (tools, motions, statements).
#pragma once

#include "excellon/program.h"

namespace kaltrovin::excellon {

struct ModalState {
  bool inHeader = false;  // between M48 and % (or M95)
  bool routing = false;   // route mode: from G00 to G03 until G05 (or G81)
  // The last of G00 to G03: what a coordinate line without a G code does in route mode.
  int routeMotion = 0;
  bool plunged = false;  // M15 lowered the tool into the board; M16 or M17 raise it
  bool raised = false;   // M16 or M17 raised it, and no G00 or M15 came since
  bool cutSincePlunge = false;
  bool incremental = false;
  StatedUnits units = StatedUnits::None;
  int tool = 0;  // the selected tool
};

}  // namespace kaltrovin::excellon
