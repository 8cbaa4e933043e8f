// The Excellon reader by meaning: a drill file as the EDA tool that wrote it meant it, with
// holes and tools in millimetres, the digit format stated or inferred, and everything that did
// not become a hole kept as a finding. The command's library; never linked into the module.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kaltrovin::excellon {

enum class Units { Millimetre, Inch };

// Which zeros a coordinate without a decimal point keeps.
enum class Zeros {
  Leading,   // LZ: leading zeros kept, trailing ones left out; digits align on the left
  Trailing,  // TZ: trailing zeros kept, leading ones left out; digits align on the right
};

// Digits before and after the decimal point of a coordinate without one.
struct DigitFormat {
  int integers = 0;
  int decimals = 0;
  friend bool operator==(const DigitFormat&, const DigitFormat&) = default;
};

// Where a part of the reading comes from.
enum class Basis {
  Stated,    // the drill file says so (a header line, a comment the EDA tool writes)
  Report,    // the companion report named by the user
  Inferred,  // worked out from the coordinates themselves
  Override,  // given on the command line
  Default,   // nothing said anything: the reader's default
};

// One part of the reading (units, zeros, digit format), with what it rests on.
template <typename T>
struct Decided {
  T value{};
  Basis basis = Basis::Default;
  std::size_t line = 0;  // the source line that states it; 0 when none
  std::string evidence;  // in a few words, for messages: "INCH,TZ", "72 % of steps are 0.1 inch"
};

// Units, zeros and digit format together: one way to read the coordinates.
struct ReadingChoice {
  Units units = Units::Inch;
  Zeros zeros = Zeros::Trailing;
  DigitFormat format;
  friend bool operator==(const ReadingChoice&, const ReadingChoice&) = default;
};

// How the coordinates of the file were read.
struct Reading {
  Decided<Units> units;
  Decided<Zeros> zeros;
  Decided<DigitFormat> format;
  bool decimalPoints = false;  // some coordinates carry a decimal point (those need no format)
  bool digitsOnly = false;     // some coordinates carry no decimal point (those need the format)
  // The other kept zeros would place every hole where these do: which zeros is no question.
  bool zerosChangeNothing = false;
  // Where the file states neither its units nor its digit format, every reading was tried and
  // the holes chose one; `evidence` says why, in a sentence.
  bool fromHoles = false;
  std::string evidence;
  // The reading that came next, where it came close; undecided where the holes fit it as well
  // as the one chosen, so that the chosen one is no better than a guess.
  std::optional<ReadingChoice> runnerUp;
  std::string runnerUpEvidence;
  bool undecided = false;
};

struct Tool {
  int number = 0;
  double diameter = 0;   // millimetres
  std::size_t line = 0;  // where it is defined: in the header or at its selection
};

// The index a hole that is no slot's hit has for its slot.
inline constexpr std::uint32_t kNoSlot = 0xFFFFFFFF;

// In 32 bytes, the slot beside the tool: a board may have millions. Made as {x, y, tool, line}
// or with its slot behind.
struct Hole {
  Hole() = default;
  Hole(double x, double y, int tool, std::size_t line, std::uint32_t slot = kNoSlot)
      : x(x), y(y), tool(tool), slot(slot), line(line) {}

  double x = 0;  // millimetres, absolute, in the file's own origin
  double y = 0;
  int tool = 0;                  // the selected tool's number; 0 before any selection
  std::uint32_t slot = kNoSlot;  // the slot (Drill::slots) it is a hit of
  std::size_t line = 0;  // the source line that drills it (a repeat code's line for each repeat)
};
static_assert(sizeof(Hole) <= 32);

struct Point {
  double x = 0;  // millimetres
  double y = 0;
};

// A slot: a canned slot (G85), or one segment of a routed path, cut along its centre line by its
// own tool. A routed path of several segments is several slots of one path.
struct Slot {
  int tool = 0;
  Point start;  // millimetres, absolute, in the file's own origin, as the holes
  Point end;
  bool arc = false;        // an arc about centre, else a straight line
  Point centre;            // the arc's centre
  bool clockwise = false;  // the arc's direction: G02 clockwise, G03 anticlockwise
  std::size_t line = 0;    // the source line that cuts it
  std::size_t path = 0;    // the index of the first slot of its path (its own for a G85 slot)
  std::size_t hits = 0;    // the holes that drill it, in Drill::holes; none where left out
};

// The ridge that neighbouring hits of a slot leave on its wall at most, unless told otherwise:
// 0.0005 inch, in millimetres.
inline constexpr double kDefaultSlotCusp = 0.0127;

// What becomes of slots and routed paths.
enum class SlotMode {
  Drill,  // drilled as hits of their own tool along the centre line
  Leave,  // left out, each a finding
};

// What the reader did not turn into holes, or turned into holes in another way than literally.
enum class FindingKind {
  Slot,           // a G85 slot left out: slots are left (SlotMode::Leave), or too long for hits
  Route,          // a routed path (G00/G01/G02/G03 with M15/M16/M17) left: SlotMode::Leave
  Unplunged,      // a cutting move of a routed path without M15: cut as though plunged
  Repeat,         // repeat code: expanded into its holes
  Pattern,        // step and repeat (M25 to M01, M02 with an offset, M08): its repeats not drilled
  ZeroSet,        // G93: the origin moved, holes shifted back to the file's origin
  Incremental,    // G91: coordinates made absolute
  Comment,        // a comment line: dropped
  UndefinedTool,  // a selected tool that no definition gives a diameter
  RedefinedTool,  // a tool defined again with another diameter once it drilled: a new number
  Unknown,        // a construct the reader does not know: dropped
};

struct Finding {
  FindingKind kind;
  std::size_t line = 0;   // the first line of this kind and text
  std::size_t count = 1;  // how many lines (or holes, for Repeat) it stands for
  std::string text;       // the line's text, or a few words about it
};

// The profile values that `kaltrovin prepare` wrote a file's coordinates for, as its mark states
// them: the coordinates read as the conversion reads them under these values.
struct PreparedFor {
  double unit = 0;                 // machine units per coordinate unit
  std::int16_t drillCoordFix = 0;  // 0: decimal numbers
  Units machineUnits = Units::Millimetre;
  friend bool operator==(const PreparedFor&, const PreparedFor&) = default;
};

// A part of the reading that the named report gives otherwise than the drill file states it: the
// file's statement is used.
struct ReportDisagreement {
  std::string part;        // "digit format", "units"
  std::string fileText;    // "2.5 (FILE_FORMAT=2:5, line 3)"
  std::string reportText;  // "2.4"
};

struct Drill {
  Reading reading;
  std::vector<ReportDisagreement> reportDisagreements;
  std::optional<PreparedFor> preparedFor;  // the mark of a file that prepare wrote
  std::vector<Tool> tools;                 // in the order of their numbers
  std::vector<Hole> holes;  // in the order of the file; a slot's hits in order along it
  std::vector<Slot> slots;  // in the order of the file
  // Folded by kind and text, in the order of their first line; a few per kind, so that memory
  // stays bounded whatever the file's size.
  std::vector<Finding> findings;
  std::size_t lines = 0;  // lines read
  // The holes would be more than ReadOptions::maxHoles: none are placed.
  bool holeLimitExceeded = false;
};

// The most holes a drill file may expand to by default: far above any real board, and a bound
// on what repeats, patterns and slots of a hostile file can make the reader hold.
inline constexpr std::size_t kDefaultMaxHoles = 10'000'000;

// What the user says on the command line, ahead of everything the file states.
struct ReadOptions {
  std::optional<DigitFormat> format;
  std::optional<Units> units;
  std::optional<Zeros> zeros;
  // The text of a companion report (Eagle's .dri, Allegro's nc_param or log, Altium's .DRR),
  // used for the digit format and units where the file does not state them, and for tool
  // diameters the file does not define.
  std::optional<std::string> reportText;
  SlotMode slots = SlotMode::Drill;
  // The ridge that neighbouring hits of a slot may leave on its wall (millimetres).
  double slotCusp = kDefaultSlotCusp;
  std::size_t maxHoles = kDefaultMaxHoles;
  // Told after each chunk of a stream read (each few thousand lines of a text), with the lines
  // and holes read so far, for a progress display; none: nothing is told.
  std::function<void(std::size_t lines, std::size_t holes)> progress;
  // Told of each comment line as it is read: its number, and its text in upper case behind the
  // ';', for what the reader itself does not take from comments (plating); none: nothing is told.
  std::function<void(std::size_t line, std::string_view comment)> comments;
};

// Reads the drill file from the stream to its end.
Drill ReadExcellon(std::FILE* stream, const ReadOptions& options = {});
// The same for a text in memory.
Drill ReadExcellon(std::string_view text, const ReadOptions& options = {});
// The same for a text handed over, which is given up once its lines are read, before the holes
// are placed: the text and the holes are never held at once.
Drill ReadExcellonText(std::string text, const ReadOptions& options = {});

// Where holes placed as their lines are read go, some thousands at a time, in the order placed,
// with the slots placed so far (which their slot indices name).
using HoleSink = std::function<void(std::span<const Hole> holes, std::span<const Slot> slots)>;

// A drill file read once, in pieces, its motions written to a temporary file as they come, so
// that neither the text nor the holes are held: once the reading is decided, the motions are
// read back and each hole handed to a sink as it is placed.
class SpilledReading {
 public:
  // spill: a temporary file of its own, open for writing and reading.
  SpilledReading(const ReadOptions& options, std::FILE* spill);
  SpilledReading(const SpilledReading&) = delete;
  SpilledReading& operator=(const SpilledReading&) = delete;
  ~SpilledReading();

  // The next piece of the text; a line may end in a later piece.
  void Read(std::string_view piece);
  // Ends the text: whether Place places the holes. Where not, TakeWhole gives the drill as
  // ReadExcellon does (its holes exceed the limit, or its reading comes from the holes, which
  // are brought back into memory for it), unless the spill cannot be written or read back
  // (SpillFailed; errno holds the system's reason).
  bool EndReading();
  Drill TakeWhole();
  // Places the holes, handing them to sink: the drill as ReadExcellon gives it, but for its
  // holes, which the sink has had. None where the spill cannot be read back.
  std::optional<Drill> Place(HoleSink sink);
  bool SpillFailed() const { return spillFailed_; }

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
  bool spillFailed_ = false;
};

// Why a file whose holes exceed the limit is not read: "it expands to more than 10000000 holes
// ...".
std::string HoleLimitText(std::size_t maxHoles);
// Whether a text is one of the reports the reader takes facts from: it states units, zeros, a
// digit format or tool sizes as one of them does.
bool IsKnownReport(std::string_view text);
// The reports the reader knows, for messages.
inline constexpr std::string_view kKnownReports =
    "an Eagle drill report (.dri), an Allegro nc_param.txt or drill log, an Altium drill report "
    "(.DRR)";

// "mm" or "inch".
std::string_view UnitName(Units units);
// "stated", "report", "inferred", "override", "default".
std::string_view BasisName(Basis basis);
// The same in a message's words: "stated", "from the report", "inferred", "override", "assumed".
std::string_view BasisWording(Basis basis);
// What a finding is, in a few words for messages: "slot (G85)", "routed path", ...
std::string_view FindingKindName(FindingKind kind);
// Millimetres per unit.
double MillimetresPer(Units units);
// The units, zeros and digit format the reading took, together.
ReadingChoice ChoiceOf(const Reading& reading);
// "inch 2.4 with leading zeros kept"; the units alone where no coordinate is digits alone.
std::string ChoiceText(const ReadingChoice& choice, bool digitsOnly);
// The options of `kaltrovin prepare` that read the file so: "--units mm --format 3.3 --zeros lz".
std::string ChoiceOptions(const ReadingChoice& choice, bool digitsOnly);
// For an undecided reading: "nothing states ..., and the holes fit inch 2.4 ... (evidence) as well
// as mm 3.3 ... (evidence): --units inch --format 2.4 --zeros lz or --units mm ... decides".
std::string UndecidedText(const Reading& reading);

}  // namespace kaltrovin::excellon
