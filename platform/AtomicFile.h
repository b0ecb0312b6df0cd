// A file that appears at its target only when it is complete: it is written under a temporary
// name beside the target (same folder, so the same file system) and renamed over the target in one
// step. Until then the target keeps whatever it held, and a failure leaves no temporary behind.
//
// The temporary name carries the owner's process id, "NAME.part-PID-XXXXXX" (or hidden behind a
// dot), so that what a killed process leaves can be told from a running one's and cleaned.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace kovi::platform {

// Whether the bytes reach the disk before the rename: for documents and settings, whose loss in a
// power cut would lose the author's work. Copies that can be made again skip it.
enum class Durability { Synced, Unsynced };

class CAtomicFile {
 public:
  enum class Name { Visible, Hidden };  // "NAME.part-…" or ".NAME.part-…"

  // Creates the empty temporary file; Opened() tells whether that worked.
  explicit CAtomicFile(std::string target, Name name = Name::Hidden);
  ~CAtomicFile();  // closes and removes the temporary file unless it was committed
  CAtomicFile(const CAtomicFile&) = delete;
  CAtomicFile& operator=(const CAtomicFile&) = delete;

  bool Opened() const { return !m_temp.empty(); }
  const std::string& Target() const { return m_target; }
  const std::string& TempPath() const { return m_temp; }
  // The open temporary file, for writers that take a descriptor; -1 once closed.
  int Fd() const { return m_fd; }
  // Closes the descriptor, for writers that open the temporary file by its name (another program,
  // a library that saves to a path). True unless the close reported an error.
  bool CloseFd();

  // Appends all of bytes; false (and the file will not be committed) on any short write.
  bool Write(std::string_view bytes);
  // The permissions the target gets, given to the temporary file now: those of the file it
  // replaces, or a new file's (0666 less the umask), unless set. False when they cannot be set.
  bool SetMode(mode_t mode);

  // Syncs (when asked), closes and renames the temporary file over the target. False, after any
  // earlier failure too, leaves the target untouched and removes the temporary file.
  bool Commit(Durability durability);
  // Removes the temporary file now; the target is left as it was.
  void Discard();

 private:
  std::string m_target;
  std::string m_temp;
  int m_fd = -1;
  bool m_failed = false;
  bool m_committed = false;
};

// The process's umask, read without changing it.
mode_t ProcessUmask();

// The whole of bytes at target, through a CAtomicFile.
bool WriteFileAtomically(const std::string& target, std::string_view bytes, Durability durability,
                         CAtomicFile::Name name = CAtomicFile::Name::Hidden);

}  // namespace kovi::platform
