// Previews of the magazine in the preview program, and the cover picture rendered at the end of
// a release.
#pragma once

#include <string>

namespace kovi {

class AppPaths;
class CKoviProject;
class IEditMovie;
class IModalServices;
class CConversionJobs;
class CClientHandOff;

class CPreview {
 public:
  CPreview(const AppPaths& paths, IModalServices& ui, IEditMovie& movie, CKoviProject& project,
           CConversionJobs& jobs, CClientHandOff& handOff)
      : m_paths(paths),
        m_ui(ui),
        m_movie(movie),
        m_project(project),
        m_jobs(jobs),
        m_handOff(handOff) {}

  // The menu commands: ask the editing movie for the description of the page or the magazine.
  void OnPreviewPageCommand();
  void OnPreviewAllCommand();
  // The movie's answers.
  void OnPriviewAll(const std::string& text);
  void OnPriviewCurrentPage(const std::string& text);

  // Writes the description (see WriteTakenIn) and starts the preview program with the movie's full
  // path as its one argument. The maker does not wait for it.
  void PreviewWithMovie(const std::string& text, const std::string& movieName);
  // Writes the description (see WriteTakenIn) and queues the cover picture job; false when the
  // description is refused or the cover movie is missing (the job queue tells the author).
  bool RenderCoverPicture(const std::string& text);
  // The cover picture exists: it becomes the project's cover and the magazine goes to the
  // online client.
  void OnCoverPictureReady(const std::string& picturePath);

 private:
  // Writes the description once it is taken in; a refused one is written nowhere, and the author
  // is told why.
  bool WriteTakenIn(const std::string& text);

  const AppPaths& m_paths;
  IModalServices& m_ui;
  IEditMovie& m_movie;
  CKoviProject& m_project;
  CConversionJobs& m_jobs;
  CClientHandOff& m_handOff;
};

}  // namespace kovi
