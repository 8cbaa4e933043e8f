#include "cli/prepare/streamed_drill.h"

#include <filesystem>
#include <vector>

#include "cli/common/progress.h"
#include "cli/common/text_encoding.h"
#include "cli/prepare/placement.h"
#include "cli/prepare/prepared_files.h"

namespace kaltrovin::prepare {
namespace {

constexpr std::string_view kWhat = "drill file";

// The reading's options, with the comments taken for the plating and the progress shown.
excellon::ReadOptions Told(excellon::ReadOptions options, PlatingStatements& statements,
                           Progress& progress) {
  options.comments = [&statements](std::size_t line, std::string_view comment) {
    statements.Comment(line, comment);
  };
  options.progress = [&progress](std::size_t lines, std::size_t holes) {
    progress.UpdateNow(holes, lines);
  };
  return options;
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

StreamedDrill::StreamedDrill(const std::string& file, const excellon::ReadOptions& options)
    : file_(file),
      maxHoles_(options.maxHoles),
      progress_(std::make_unique<Progress>(TerminalOrNull(stderr), file)),
      reading_(Told(options, statements_, *progress_)) {}

StreamedDrill::~StreamedDrill() = default;

std::unique_ptr<StreamedDrill> StreamedDrill::Begin(const std::string& file,
                                                    const excellon::ReadOptions& options,
                                                    std::string& failure) {
  std::error_code error;
  if (file == kStandardStream || !std::filesystem::is_regular_file(file, error)) {
    return nullptr;
  }
  std::unique_ptr<StreamedDrill> drill(new StreamedDrill(file, options));
  drill->spill_.reset(std::tmpfile());
  if (!drill->spill_) {
    return nullptr;
  }
  // The first bytes are held until they show the encoding, as the whole reading judges it.
  constexpr std::size_t kJudged = 4096;
  std::string start;
  std::optional<Encoding> encoding;
  const auto judge = [&] {
    encoding = DetectEncoding(start);
    if (*encoding == Encoding::Bytes) {
      drill->reading_.Read(start);
    }
    return *encoding == Encoding::Bytes;
  };
  const auto take = [&](std::string_view piece) {
    if (encoding) {
      drill->reading_.Read(piece);
      return true;
    }
    start.append(piece);
    return start.size() < kJudged || judge();
  };
  if (std::optional<std::string> failed = ReadInputPieces(file, kWhat, take, drill->stamp_)) {
    failure = std::move(*failed);
    return nullptr;
  }
  if (!encoding) {
    judge();
  }
  drill->progress_->End();
  if (*encoding == Encoding::Binary) {
    failure = BinaryFailure(file, kWhat);
    return nullptr;
  }
  if (*encoding != Encoding::Bytes || !drill->stamp_) {
    return nullptr;  // decoded, or read, whole
  }
  switch (drill->reading_.EndFirstPass()) {
    case excellon::TwoPassReading::FirstPass::Decided:
      return drill;
    case excellon::TwoPassReading::FirstPass::TooManyHoles:
      failure = file + ": " + excellon::HoleLimitText(options.maxHoles);
      return nullptr;
    case excellon::TwoPassReading::FirstPass::WeighsHoles:
      break;
  }
  return nullptr;
}

PreparedBoard StreamedDrill::Prepare(const MachineProfile& profile, const BoardOptions& options,
                                     std::FILE* drillStream) {
  HoleSpill spill(profile, std::move(spill_));
  const bool placed = !LeavesInPlace(options.placement);
  std::vector<excellon::Hole> moved;  // a chunk of holes, placed
  std::size_t holes = 0;
  reading_.BeginSecondPass(
      [&](std::span<const excellon::Hole> chunk, std::span<const excellon::Slot> slots) {
        holes += chunk.size();
        if (!placed) {
          spill.Add(chunk, slots);
          return;
        }
        moved.assign(chunk.begin(), chunk.end());
        for (excellon::Hole& hole : moved) {
          PlaceHole(hole, options.placement);
        }
        spill.Add(moved, slots);
      });
  std::optional<FileStamp> stamp;
  std::optional<std::string> failed = ReadInputPieces(
      file_, kWhat,
      [&](std::string_view piece) {
        reading_.Read(piece);
        return true;
      },
      stamp);
  excellon::Drill drill = reading_.EndSecondPass();
  progress_->End();
  if (failed) {
    return Failed(std::move(*failed));
  }
  if (stamp != stamp_ || StampOf(file_) != stamp_ || !reading_.PassesAgree()) {
    return Failed(ChangedWhileRead(file_, kWhat));
  }
  if (drill.holeLimitExceeded) {
    return Failed(file_ + ": " + excellon::HoleLimitText(maxHoles_));
  }
  FilePlating plating = FilePlating::Stated(statements_, drill.tools, file_);
  return PrepareSpilledBoard({file_, std::move(drill), std::move(plating)}, holes, spill, options,
                             drillStream);
}

}  // namespace kaltrovin::prepare
