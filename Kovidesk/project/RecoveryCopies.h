// Recovery copies of the magazine being edited. While the author has changes not yet saved, the
// maker keeps the latest description it was handed, with the project's path, the time and the
// media the description names, in one file of the working tree's "recovery" folder, written
// atomically. Media stay in their libraries: nothing large is copied. Each running maker holds a
// lock beside its copy; a copy whose lock nobody holds was left by a maker that ended without
// closing its project (killed, crashed, power cut) and is offered at the next start.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace kovi {

struct RecoveryCopy {
  std::string file;         // the copy's own file
  std::string projectPath;  // the project file it belongs to; empty for a magazine never saved
  std::time_t savedAt = 0;  // when the copy was written
  std::vector<std::string> media;  // library-relative paths the description names
  std::string description;
};

class CRecoveryCopies {
 public:
  // folder: where the copies live (made when the first copy is written).
  explicit CRecoveryCopies(std::string folder);
  ~CRecoveryCopies();
  CRecoveryCopies(const CRecoveryCopies&) = delete;
  CRecoveryCopies& operator=(const CRecoveryCopies&) = delete;

  // Replaces this session's copy. False when it could not be written (the old copy then stays).
  bool Write(const std::string& projectPath, const std::string& description,
             const std::vector<std::string>& media, std::time_t now);
  // Removes this session's copy: the work is saved, or the author chose to drop it.
  void Discard();
  bool HasCopy() const;

  // Copies left by makers that are no longer running, newest first. Unreadable ones are left out.
  std::vector<RecoveryCopy> LeftBehind() const;
  // Makes a copy left behind this session's own, so that it is kept until the work is saved.
  bool Adopt(const RecoveryCopy& copy);
  static void Remove(const RecoveryCopy& copy);

  // The file's text, and back; nothing for a file that is not a recovery copy.
  static std::string Format(const RecoveryCopy& copy);
  static std::optional<RecoveryCopy> Parse(const std::string& text);

 private:
  bool HoldLock();
  std::string CopyFile() const;

  std::string m_folder;
  std::string m_session;
  int m_lockFd = -1;
};

// "2026-12-15 22:40" in the local time zone.
std::string FormatRecoveryTime(std::time_t when);

}  // namespace kovi
