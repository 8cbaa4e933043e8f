#include "cli/common/whole_file.h"

#include <filesystem>
#include <system_error>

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
    : target_(std::move(target)), written_(std::move(written)), stream_(std::move(stream)) {}

PendingFile::PendingFile(PendingFile&& other) noexcept
    : target_(std::move(other.target_)),
      written_(std::move(other.written_)),
      stream_(std::move(other.stream_)),
      whole_(other.whole_),
      closed_(other.closed_),
      done_(other.done_) {
  other.done_ = true;
}

PendingFile::~PendingFile() {
  stream_.reset();
  if (!done_ && written_ != target_) {
    RemoveRegularFile(written_.c_str());
  }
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
  return done_;
}

bool WrittenThroughTemporary(const std::string& target) {
  return !WrittenDirectly(Resolved(target));
}

bool WriteWhole(const std::string& target, const std::function<bool(std::FILE*)>& write) {
  std::optional<PendingFile> file = PendingFile::Open(target);
  return file && write(file->Stream()) && file->Commit();
}

}  // namespace kaltrovin
