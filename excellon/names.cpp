// The words for the reader's units, bases and finding kinds, as messages give them.
#include "excellon/excellon.h"

namespace kaltrovin::excellon {

// Besides messages, PreparedMarkLine writes this text behind "machine=", and ReadPreparedMark
// accepts just "mm" and "inch" there, so a changed spelling has to change in both.
std::string_view UnitName(Units units) {
  return units == Units::Inch ? "inch" : "mm";
}

std::string_view BasisName(Basis basis) {
  switch (basis) {
    case Basis::Stated:
      return "stated";
    case Basis::Report:
      return "report";
    case Basis::Inferred:
      return "inferred";
    case Basis::Override:
      return "override";
    case Basis::Default:
      return "default";
  }
  return "";
}

// Two bases get a phrase of their own; the others leave the switch and take BasisName's word, so
// Report reads "from the report" while Stated stays "stated".
std::string_view BasisWording(Basis basis) {
  switch (basis) {
    case Basis::Report:
      return "from the report";
    case Basis::Default:
      return "assumed";
    case Basis::Stated:
    case Basis::Inferred:
    case Basis::Override:
      break;
  }
  return BasisName(basis);
}

std::string_view FindingKindName(FindingKind kind) {
  switch (kind) {
    case FindingKind::Slot:
      return "slot (G85)";
    case FindingKind::Route:
      return "routed path";
    case FindingKind::Unplunged:
      return "cut without plunge (M15)";
    case FindingKind::Repeat:
      return "repeat code";
    case FindingKind::Pattern:
      return "step-and-repeat pattern";
    case FindingKind::ZeroSet:
      return "zero set (G93)";
    case FindingKind::Incremental:
      return "incremental coordinates (G91)";
    case FindingKind::Comment:
      return "comment";
    case FindingKind::UndefinedTool:
      return "tool without a diameter";
    case FindingKind::RedefinedTool:
      return "tool defined again";
    case FindingKind::Unknown:
      return "unknown construct";
  }
  // Reached just for a value outside the cases above; with no default label, a compiler that
  // checks switches can point out a kind added without a name.
  return "";
}

// Multiplying a length by this gives millimetres: 2 inches are 2 × 25.4 = 50.8.
double MillimetresPer(Units units) {
  return units == Units::Inch ? 25.4 : 1.0;
}

}  // namespace kaltrovin::excellon
