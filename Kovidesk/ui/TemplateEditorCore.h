// The page-template editor without its window: the element list and its ticks, the requests of
// the template-editor movie and the finished template. The dialog shows the list, forwards the
// movie's events and the author's choices here, and ends when this says the template is done.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Kovibase/KoviRecords.h"
#include "Kovidesk/base/ModalServices.h"
#include "language/TextMarker.h"
#include "moviehost/FlashMovie.h"

namespace kovi {

class AppPaths;
class CMediaImporter;
class IModalServices;

// "是否要退出？": asked before the editor is left without a result.
inline constexpr const char* kLeaveTemplateEditorQuestion = N_("是否要退出？");

class CTemplateEditorCore {
 public:
  // The editor's pictures go into the library through media.
  CTemplateEditorCore(const AppPaths& paths, IModalServices& ui, CMediaImporter& media,
                      IFlashMovie& movie, TemplateEditRequest request);
  ~CTemplateEditorCore();
  CTemplateEditorCore(const CTemplateEditorCore&) = delete;
  CTemplateEditorCore& operator=(const CTemplateEditorCore&) = delete;

  // Loads the template-editor movie.
  void Start();
  // The movie's page has loaded: it is handed the template (a variable set earlier is lost).
  void OnMovieLoaded();

  enum class Outcome { Continue, Finished };
  // The movie's FSCommand event; Finished once the movie delivered the finished template.
  Outcome OnFSCommand(const std::string& command, const std::string& argument);

  // The element list the movie sends: one ticked line per element, then the lines of elements the
  // given template does not use unticked. A second list adds more lines.
  void OnGetTempletElements(const std::string& text);
  // The finished template: every element whose line is unticked is marked unused.
  void OnTempletOk(const std::string& text);
  // The author chose a line: the movie is told its kind and number, once per new line.
  void OnSelectLine(int line);
  // The two toolbar requests to the movie.
  void RequestPreview();
  void RequestFinish();
  // True when the author agrees to leave without a result.
  bool ConfirmCancel();

  int LineCount() const { return static_cast<int>(m_elements.size()); }
  const std::string& LineText(int line) const;
  bool IsTicked(int line) const;
  void SetTicked(int line, bool ticked);
  const CElementInfo& Element(int line) const { return *m_elements.at(static_cast<size_t>(line)); }
  const std::string& Result() const { return m_strResult; }

 private:
  void AddPicture();
  void ChooseTextColour();
  void UntickUnusedLines();

  const AppPaths& m_paths;
  IModalServices& m_ui;
  CMediaImporter& m_media;
  IFlashMovie& m_movie;
  TemplateEditRequest m_request;
  std::vector<std::unique_ptr<CElementInfo>> m_elements;
  std::vector<bool> m_ticked;
  int m_nLastSel = -1;
  std::string m_strResult;
};

}  // namespace kovi
