#include "cli/common/whole_file.h"

#include <array>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kaltrovin {
namespace {

namespace fs = std::filesystem;

// The file that a write to target changes: an existing link's final file.
std::string Resolved(const std::string& target) {
  std::error_code error;
  if (fs::is_symlink(target, error)) {
    fs::path resolved = fs::canonical(target, error);
    if (!error) {
      return resolved.string();
    }
  }
  return target;
}

// Whether target names something other than a regular file, which cannot be replaced.
bool WrittenDirectly(const std::string& target) {
  std::error_code error;
  const fs::file_status status = fs::status(target, error);
  return fs::exists(status) && !fs::is_regular_file(status);
}

std::string Folder(const std::string& target) {
  const fs::path parent = fs::path(target).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

#ifdef _WIN32

// A new empty file in the target's folder, with a name of its own; none where none can be made.
std::optional<std::string> CreateTemporary(const std::string& target) {
  char path[MAX_PATH + 1];
  if (GetTempFileNameA(Folder(target).c_str(), "kal", 0, path) == 0) {
    return std::nullopt;
  }
  return std::string(path);
}

bool MakePermanent(const std::string& /*written*/) {
  return true;  // MOVEFILE_WRITE_THROUGH
}

bool PutInPlace(const std::string& written, const std::string& target) {
  return MoveFileExA(written.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

#else

// The permissions the new file gets: those of the file it replaces, else those a new file gets
// under the umask.
mode_t NewMode(const std::string& target) {
  struct stat st;
  if (::stat(target.c_str(), &st) == 0) {
    return st.st_mode & 07777;
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

std::optional<std::string> CreateTemporary(const std::string& target) {
  const fs::path path(target);
  std::string name =
      (fs::path(Folder(target)) / ("." + path.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(name.data());
  if (fd < 0) {
    return std::nullopt;
  }
  const bool moded = ::fchmod(fd, NewMode(target)) == 0;
  ::close(fd);
  if (!moded) {
    ::unlink(name.c_str());
    return std::nullopt;
  }
  return name;
}

// Flushes the closed file's content to the disk, so that a crash after the rename cannot leave
// an empty file under the target's name.
bool MakePermanent(const std::string& written) {
  const int fd = ::open(written.c_str(), O_RDONLY | O_CLOEXEC);
  const bool synced = fd >= 0 && ::fsync(fd) == 0;
  if (fd >= 0) {
    ::close(fd);
  }
  return synced;
}

bool PutInPlace(const std::string& written, const std::string& target) {
  return std::rename(written.c_str(), target.c_str()) == 0;
}

#endif

// The temporary files not yet put in place, so that a signal that ends the command (Ctrl-C, a
// kill) removes them rather than leaving them beside the targets. A fixed table of names owned
// here: a signal handler may neither allocate nor lock. A file beyond the table is not removed
// by a signal, as before.
constexpr std::size_t kMostPending = 16;
std::array<std::atomic<char*>, kMostPending> pendingNames{};

void RemoveFile(const char* name) {
#ifdef _WIN32
  DeleteFileA(name);
#else
  ::unlink(name);
#endif
}

extern "C" void RemovePendingAndEnd(int signal) {
  for (std::atomic<char*>& name : pendingNames) {
    if (char* file = name.load()) {
      RemoveFile(file);
    }
  }
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// The signals that end the command; one that is ignored (nohup's hangup) stays ignored.
void RemoveOnSignals() {
#ifdef _WIN32
  const int signals[] = {SIGINT, SIGTERM, SIGBREAK};
#else
  const int signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
#endif
  for (int signal : signals) {
    if (std::signal(signal, RemovePendingAndEnd) == SIG_IGN) {
      std::signal(signal, SIG_IGN);
    }
  }
}

// Enters a temporary file in the table; its place, or none where the table is full.
std::optional<std::size_t> EnterPending(const std::string& name) {
  static std::once_flag installed;
  std::call_once(installed, RemoveOnSignals);
  char* copy = static_cast<char*>(std::malloc(name.size() + 1));
  if (!copy) {
    return std::nullopt;
  }
  std::memcpy(copy, name.c_str(), name.size() + 1);
  for (std::size_t slot = 0; slot < kMostPending; ++slot) {
    char* empty = nullptr;
    if (pendingNames[slot].compare_exchange_strong(empty, copy)) {
      return slot;
    }
  }
  std::free(copy);
  return std::nullopt;
}

void LeavePending(std::optional<std::size_t> slot) {
  if (slot) {
    std::free(pendingNames[*slot].exchange(nullptr));
  }
}

}  // namespace

std::optional<PendingFile> PendingFile::Open(const std::string& target) {
  const std::string resolved = Resolved(target);
  if (WrittenDirectly(resolved)) {
    File stream(OpenForWriting(resolved.c_str()));
    if (!stream) {
      return std::nullopt;
    }
    return PendingFile(resolved, resolved, std::move(stream));
  }
  std::optional<std::string> temporary = CreateTemporary(resolved);
  if (!temporary) {
    return std::nullopt;
  }
  File stream(OpenForWriting(temporary->c_str()));
  if (!stream) {
    RemoveRegularFile(temporary->c_str());
    return std::nullopt;
  }
  return PendingFile(resolved, std::move(*temporary), std::move(stream));
}

PendingFile::PendingFile(std::string target, std::string written, File stream)
    : target_(std::move(target)), written_(std::move(written)), stream_(std::move(stream)) {
  if (written_ != target_) {
    pendingSlot_ = EnterPending(written_);
  }
}

PendingFile::PendingFile(PendingFile&& other) noexcept
    : target_(std::move(other.target_)),
      written_(std::move(other.written_)),
      stream_(std::move(other.stream_)),
      whole_(other.whole_),
      closed_(other.closed_),
      done_(other.done_),
      pendingSlot_(other.pendingSlot_) {
  other.done_ = true;
  other.pendingSlot_.reset();
}

PendingFile::~PendingFile() {
  stream_.reset();
  if (!done_ && written_ != target_) {
    RemoveRegularFile(written_.c_str());
  }
  LeavePending(pendingSlot_);
}

const std::string& PendingFile::CloseForWriter() {
  whole_ = !stream_ || std::fclose(stream_.release()) == 0;
  return written_;
}

bool PendingFile::Close() {
  if (!closed_) {
    closed_ = true;
    whole_ = (!stream_ || std::fclose(stream_.release()) == 0) && whole_;
    whole_ = whole_ && (written_ == target_ || MakePermanent(written_));
  }
  return whole_;
}

bool PendingFile::Commit() {
  if (!Close()) {
    return false;
  }
  done_ = written_ == target_ || PutInPlace(written_, target_);
  if (done_) {
    LeavePending(std::exchange(pendingSlot_, std::nullopt));
  }
  return done_;
}

#ifdef _WIN32

// The C runtime's tmpfile makes its file in the root of the drive, where a user may not write:
// the user's folder for temporary files instead, the file deleted when closed ("D").
File OpenScratchFile() {
  char folder[MAX_PATH + 1];
  char path[MAX_PATH + 1];
  const DWORD length = GetTempPathA(sizeof folder, folder);
  if (length == 0 || length > MAX_PATH || GetTempFileNameA(folder, "kal", 0, path) == 0) {
    return nullptr;
  }
  File file(std::fopen(path, "w+bTD"));
  if (!file) {
    DeleteFileA(path);
  }
  return file;
}

#else

File OpenScratchFile() {
  return File(std::tmpfile());
}

#endif

bool WrittenThroughTemporary(const std::string& target) {
  return !WrittenDirectly(Resolved(target));
}

bool WriteWhole(const std::string& target, const std::function<bool(std::FILE*)>& write) {
  std::optional<PendingFile> file = PendingFile::Open(target);
  return file && write(file->Stream()) && file->Commit();
}

}  // namespace kaltrovin
