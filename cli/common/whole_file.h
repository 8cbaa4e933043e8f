// Outputs written whole or not at all: into a temporary file in the target's folder, renamed over
// the target only once every byte is written and the file closed. A failed or concurrent write
// so never leaves a cut or mixed file under the target's name, and a good older file survives a
// failed write. A target that is not a regular file (a device such as /dev/null, a pipe) is
// written directly, as it cannot be replaced. A signal that ends the command (Ctrl-C, a kill
// other than SIGKILL) removes the temporary files not yet in place.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "platform/files.h"

namespace kaltrovin {

class PendingFile {
 public:
  // Opens the temporary file beside target (or target itself, where it cannot be replaced);
  // none where it cannot be created.
  static std::optional<PendingFile> Open(const std::string& target);

  PendingFile(PendingFile&& other) noexcept;
  PendingFile& operator=(PendingFile&&) = delete;
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;
  // Removes the temporary file unless it was put in place.
  ~PendingFile();

  // The stream to write; null once closed.
  std::FILE* Stream() const { return stream_.get(); }
  // The name the content is written under until it is put in place, for a writer that opens
  // files by name; the stream is closed first, and the writer must create the file anew.
  const std::string& CloseForWriter();
  // Closes the stream (if open) and makes the content permanent; whether all of it arrived.
  // Several files that belong together are all closed before any is put in place.
  bool Close();
  // Closes the file and puts it in place; whether all of it arrived and it is there.
  bool Commit();

 private:
  PendingFile(std::string target, std::string written, File stream);

  std::string target_;   // where the content belongs, links followed
  std::string written_;  // the temporary file, or target_ where it is written directly
  File stream_;
  bool whole_ = true;                       // every byte so far arrived
  bool closed_ = false;                     // Close has run
  bool done_ = false;                       // nothing is left to remove
  std::optional<std::size_t> pendingSlot_;  // its entry among the files a signal removes
};

// A temporary file of the command's own, open for writing and reading, removed when it is
// closed or the command ends: in the system's folder for temporary files. Null where none can be
// made.
File OpenScratchFile();

// Whether target is written through a temporary file (it is a regular file, or none yet), so
// that nothing reaches it before the file is put in place.
bool WrittenThroughTemporary(const std::string& target);

// Writes what write puts on the stream to target, whole; whether every byte arrived and the
// file is in place. write returns whether its own writes succeeded.
bool WriteWhole(const std::string& target, const std::function<bool(std::FILE*)>& write);

}  // namespace kaltrovin
