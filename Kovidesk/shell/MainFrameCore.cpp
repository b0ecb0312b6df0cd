#include "Kovidesk/shell/MainFrameCore.h"

#include "Kovidesk/flash/CommandDispatcher.h"
#include "Kovidesk/flash/HostMessages.h"
#include "Kovidesk/media/ConversionJobs.h"
#include "Kovidesk/media/MediaImporter.h"
#include "Kovidesk/project/ProjectFlows.h"
#include "Kovidesk/publish/ClientHandOff.h"
#include "Kovidesk/publish/Preview.h"
#include "Kovidesk/publish/ReleaseFlow.h"
#include "Kovidesk/shell/CommandLine.h"
#include "Kovidesk/shell/PageSelector.h"

namespace kovi {

CMainFrameCore::CMainFrameCore(AppPaths paths, IModalServices& ui, IFrameServices& frame)
    : m_paths(std::move(paths)),
      m_ui(ui),
      m_frame(frame),
      m_pProject(std::make_unique<CKoviProject>()),
      m_pPageSelector(std::make_unique<CPageSelector>()),
      m_pCommands(std::make_unique<CCommandDispatcher>(*this)),
      m_pProjectFlows(std::make_unique<CProjectFlows>(*this)),
      m_pMedia(std::make_unique<CMediaImporter>(*this)),
      m_pJobs(std::make_unique<CConversionJobs>(*this)),
      m_pRelease(std::make_unique<CReleaseFlow>(*this)),
      m_pPreview(std::make_unique<CPreview>(*this)),
      m_pHandOff(std::make_unique<CClientHandOff>(*this)) {}

// Jobs go first: their worker must stop before anything it may still read is destroyed.
CMainFrameCore::~CMainFrameCore() { m_pJobs.reset(); }

const std::string& CMainFrameCore::GetAppFolder() {
  if (m_strAppFolder.empty()) m_strAppFolder = m_paths.BaseFolder();
  return m_strAppFolder;
}

void CMainFrameCore::SetEditVariable(const std::string& name, const std::string& value) {
  if (m_pEditFlash != nullptr) m_pEditFlash->SetVariable(name, value);
}

void CMainFrameCore::SendPanelCommand(const std::string& name, const std::string& value) {
  SetEditVariable(var::kAddFile, OneParameterMessage(name, value));
}

bool CMainFrameCore::ReadCommandLineMessage(const std::string& rawCommandLine) {
  m_strCommandLine = rawCommandLine;
  if (m_strCommandLine.empty()) return false;
  m_strCommandLine = DecodeCommandLine(m_strCommandLine);
  return true;
}

}  // namespace kovi
