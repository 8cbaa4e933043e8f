/*
 * Prepares a single drill file in two steps. Read parses the input piece by piece while the
 * motions go to one scratch file; Prepare then takes the holes back in chunks, moves them where
 * the placement asks for it and adds them to a HoleSpill, from which the board is made. Read gives
 * back either a drill for Prepare or the outcome of a whole reading. Once input has been consumed,
 * a failing scratch file sends a regular file through a second, whole reading, which standard
 * input cannot have.
 */
#include "cli/prepare/streamed_drill.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "cli/common/command_platform.h"
#include "cli/common/input_file.h"
#include "cli/common/text_encoding.h"
#include "cli/common/whole_file.h"
#include "cli/prepare/placement.h"
#include "cli/prepare/prepare_options.h"
#include "cli/prepare/prepared_files.h"

namespace kaltrovin::prepare {
namespace {

constexpr std::string_view kWhat = "drill file";

// The reading's options, with the comments taken for the plating and the progress shown.
excellon::ReadOptions Told(excellon::ReadOptions options, PlatingStatements& statements,
                           Progress& progress) {
  // Both callbacks hold references, so the statements and the progress must outlive the reading.
  // They are set on a copy: options_ stays as the caller gave it, and a second reading with it
  // adds nothing to these statements.
  options.comments = [&statements](std::size_t line, std::string_view comment) {
    statements.Comment(line, comment);
  };
  options.progress = [&progress](std::size_t lines, std::size_t holes) {
    progress.UpdateNow(holes, lines);
  };
  return options;
}

std::string SpillFailure(const std::string& file) {
  // Taken first, before building the message can change errno.
  const int error = errno;
  return "a temporary file for the reading of '" + file + "' cannot be written or read back" +
         (error != 0 ? ": " + std::string(std::strerror(error)) : std::string());
}

// Whether the file can be read a second time: a regular file, which no pipe is.
bool CanReadAgain(const std::string& file) {
  // With an error code given, a file whose status cannot be had counts as not regular instead of
  // throwing.
  std::error_code error;
  return file != kStandardStream && std::filesystem::is_regular_file(file, error);
}

// A board that fails for its drill file.
PreparedBoard Failed(std::string failure) {
  PreparedBoard board;
  board.preparation.failure = std::move(failure);
  return board;
}

}  // namespace

bool StreamedDrill::Suits(std::size_t files, const BoardOptions& options) {
  return files == 1 && options.panel.Boards() == 1 && !options.optimise &&
         !options.placement.origin.atMinimum;
}

// The members are set up in the order the class declares them: reading_ must stay last, as it uses
// statements_, progress_ and the handle that motions_ has taken over.
StreamedDrill::StreamedDrill(const std::string& file, const excellon::ReadOptions& options,
                             File motions, File lines)
    : file_(file),
      options_(options),
      progress_(std::make_unique<Progress>(TerminalOrNull(stderr), file)),
      motions_(std::move(motions)),
      lines_(std::move(lines)),
      reading_(Told(options, statements_, *progress_), motions_.get()) {}

StreamedDrill::~StreamedDrill() = default;

DrillInput StreamedDrill::Read(const std::string& file, const excellon::ReadOptions& options) {
  File motions = OpenScratchFile();
  File lines = OpenScratchFile();
  // Nothing has been consumed yet, so even standard input can still be read whole here.
  if (!motions || !lines) {
    return {nullptr, ReadBoardFile(file, options)};
  }
  if (file == kStandardStream) {
    UseBinaryMode(stdin);
  }
  std::unique_ptr<StreamedDrill> drill(
      new StreamedDrill(file, options, std::move(motions), std::move(lines)));
  // The first bytes are held until they show the encoding, as the whole reading judges it; a
  // wide text is held whole, to be decoded; binary data is read to its end, unkept, so that a
  // read that fails is told as the whole reading tells it.
  constexpr std::size_t kJudged = 4096;
  std::string held;
  std::optional<Encoding> encoding;
  const auto judge = [&] {
    encoding = DetectEncoding(held);
    if (*encoding == Encoding::Bytes) {
      drill->reading_.Read(held);
      held = std::string();
    }
  };
  const auto take = [&](std::string_view piece) {
    // An empty optional equals no encoding, so pieces are held until the judging. With pieces of
    // 3000 bytes, the second brings held to 6000 and judge passes all of it on; the third goes
    // straight to the reading.
    if (encoding == Encoding::Bytes) {
      drill->reading_.Read(piece);
    } else if (encoding != Encoding::Binary) {
      held.append(piece);
      if (!encoding && held.size() >= kJudged) {
        judge();
      }
    }
  };
  if (std::optional<std::string> failed = ReadInputPieces(file, kWhat, take)) {
    return {nullptr, {std::nullopt, std::move(*failed)}};
  }
  // Input shorter than kJudged, even empty, is judged only now; below, encoding has a value.
  if (!encoding) {
    judge();
  }
  drill->progress_->End();
  if (*encoding == Encoding::Binary) {
    return {nullptr, {std::nullopt, BinaryFailure(file, kWhat)}};
  }
  if (IsWide(*encoding)) {
    return {nullptr, ReadBoardContent(file, {DecodeWide(held, *encoding), {}, *encoding}, options)};
  }
  if (drill->reading_.EndReading()) {
    return {std::move(drill), {}};
  }
  if (drill->reading_.SpillFailed()) {
    if (CanReadAgain(file)) {
      return {nullptr, ReadBoardFile(file, options)};  // as without the temporary file
    }
    return {nullptr, {std::nullopt, SpillFailure(file)}};
  }
  // No spill has failed here, so the drill is taken from the reading itself, without a second pass
  // over the input.
  excellon::Drill whole = drill->reading_.TakeWhole();
  if (whole.holeLimitExceeded) {
    return {nullptr, {std::nullopt, file + ": " + excellon::HoleLimitText(options.maxHoles)}};
  }
  return {nullptr, {BoardFileOf(file, std::move(whole), drill->statements_), {}}};
}

PreparedBoard StreamedDrill::Prepare(const MachineProfile& profile, const BoardOptions& options,
                                     std::FILE* drillStream) {
  // Moves the scratch file out of the member, so Prepare can run only once for a drill.
  HoleSpill spill(profile, std::move(lines_));
  const bool placed = !LeavesInPlace(options.placement);
  std::vector<excellon::Hole> moved;  // a chunk of holes, placed
  std::size_t holes = 0;
  std::optional<excellon::Drill> drill = reading_.Place(
      [&](std::span<const excellon::Hole> chunk, std::span<const excellon::Slot> slots) {
        holes += chunk.size();
        if (!placed) {
          spill.Add(chunk, slots);
          return;
        }
        // The chunk is read-only, so its holes are moved in a copy, whose buffer serves the next
        // chunk too.
        moved.assign(chunk.begin(), chunk.end());
        for (excellon::Hole& hole : moved) {
          PlaceHole(hole, options.placement);
        }
        spill.Add(moved, slots);
      });
  if (!drill) {
    return CanReadAgain(file_) ? PrepareWhole(profile, options, drillStream)
                               : Failed(SpillFailure(file_));
  }
  if (drill->holeLimitExceeded) {
    return Failed(file_ + ": " + excellon::HoleLimitText(options_.maxHoles));
  }
  PreparedBoard board = PrepareSpilledBoard(BoardFileOf(file_, std::move(*drill), statements_),
                                            holes, spill, options, drillStream);
  // Asked only after the board is made: a board from a spill that could not be written is dropped
  // for a whole reading, or returned as it is when the input cannot be read again.
  return spill.Unwritten() && CanReadAgain(file_) ? PrepareWhole(profile, options, drillStream)
                                                  : board;
}

PreparedBoard StreamedDrill::PrepareWhole(const MachineProfile& profile,
                                          const BoardOptions& options, std::FILE* drillStream) {
  BoardInput whole = ReadBoardFile(file_, options_);
  if (!whole.file) {
    return Failed(std::move(whole.failure));
  }
  std::vector<BoardFile> files;
  files.push_back(std::move(*whole.file));
  return PrepareBoard(std::move(files), profile, options, drillStream);
}

}  // namespace kaltrovin::prepare
