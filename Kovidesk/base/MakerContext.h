// What the maker's parts (project, media, publish) need of the main window they work for: its
// locations, its questions to the author, the project record, the few flags the flows share and
// the editing movie. The frame core implements it; each part depends on this interface only, so
// no part reaches into the frame or into a part above it.
#pragma once

#include <string>

#include "Kovidesk/base/AppPaths.h"
#include "Kovidesk/base/BackgroundWork.h"
#include "Kovidesk/base/FrameServices.h"
#include "Kovidesk/base/KoviProject.h"
#include "Kovidesk/base/ModalServices.h"

namespace kovi {

// The main window's state that outlives one command.
struct CMakerState {
  bool m_bNewAfterSave = false;   // a New waits for the save it asked for
  bool m_bOpenAfterSave = false;  // an Open waits for the save it asked for
  bool m_bExitAfterSave = false;  // the end of the maker waits for the save it asked for
  bool m_bModified = false;       // the editing movie holds changes not yet saved
  std::string m_strMagazinePath;  // the project file last opened or saved
  std::string m_strCommandLine;   // decoded command-line message
};

class IMakerContext {
 public:
  virtual ~IMakerContext() = default;

  // The base folder, fixed at its first use.
  virtual const std::string& GetAppFolder() = 0;
  virtual const AppPaths& Paths() const = 0;
  virtual IModalServices& Ui() = 0;
  // Where saving, opening and publishing run.
  virtual IBackgroundWork& Work() = 0;
  virtual IFrameServices& Frame() = 0;
  virtual CKoviProject& Project() = 0;
  virtual CMakerState& State() = 0;

  // A variable of the editing movie; dropped while no movie is attached.
  virtual void SetEditVariable(const std::string& name, const std::string& value) = 0;
  // The one-parameter answer to the editing movie, as "clsCommunicateToVc.addFile".
  virtual void SendPanelCommand(const std::string& name, const std::string& value) = 0;
  // n page labels, the cover selected; nothing is sent to the movie.
  virtual void RebuildPageSelector(int pageCount) = 0;
};

}  // namespace kovi
