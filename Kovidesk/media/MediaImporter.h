// Importing media into the libraries of the resources folder: the author picks files, each is
// copied into its library (asking before replacing a file of the same name) and the editing movie
// is told its library-relative path. Flash clips and videos go on to the conversion jobs, which
// answer the movie when they are done.
#pragma once

#include <string>

#include "language/TextMarker.h"

namespace kovi {

// Shown, followed by the file's path, when a file cannot be copied into its library.
inline constexpr const char* kCannotCopyFile = N_("无法复制文件：");

class AppPaths;
class IEditMovie;
class IFrameServices;
class IModalServices;
class CConversionJobs;

class CMediaImporter {
 public:
  CMediaImporter(const AppPaths& paths, IModalServices& ui, IFrameServices& frame,
                 IEditMovie& movie, CConversionJobs& jobs)
      : m_paths(paths), m_ui(ui), m_frame(frame), m_movie(movie), m_jobs(jobs) {}

  // The "插入" menu's entries: switch the movie's panel and have the movie ask for the file as its
  // panel's button does (one action, so the file lands on the page shown). False for a command
  // that is not one of them.
  bool OnInsertCommand(int commandId);

  void ImportPictures();
  void ImportFlashClips();
  void ImportVideos();
  void ImportSounds();
  void ImportButtonPicture();

  // How a copy into a library ended.
  enum class LibraryCopy {
    Copied,        // the file is in the library (also when it was the library's own file)
    KeptExisting,  // the author chose to keep the library's file of that name
    Failed,        // the folder could not be made or the file not copied; the author was told
  };
  // Copies one file into a library folder of the resources folder, made when missing.
  LibraryCopy CopyIntoLibrary(const std::string& source, const std::string& folder);

 private:
  // Tells the author that source could not be copied into its library.
  LibraryCopy ReportCopyFailure(const std::string& source);
  // Copies every chosen file into the library and answers the movie with each one's path.
  void ImportIntoLibrary(const char* title, const char* filter, const std::string& initialFolder,
                         const char* folder, const char* answer, bool firstOnly);

  const AppPaths& m_paths;
  IModalServices& m_ui;
  IFrameServices& m_frame;
  IEditMovie& m_movie;
  CConversionJobs& m_jobs;
};

}  // namespace kovi
