#include "Kovidesk/shell/CommandDispatcher.h"

#include <charconv>
#include <string_view>

#include "Kovidesk/flash/HostMessages.h"
#include "Kovidesk/media/MediaImporter.h"
#include "Kovidesk/project/ProjectFlows.h"
#include "Kovidesk/publish/Preview.h"
#include "Kovidesk/publish/ReleaseFlow.h"
#include "Kovidesk/shell/MainFrameCore.h"
#include "Kovidesk/shell/PdfImportFlow.h"

namespace kovi {

namespace {

struct FSCommandEntry {
  std::string_view name;
  void (*run)(CCommandDispatcher& self, CMainFrameCore& frame, const std::string& argument);
};

struct CommandEntry {
  std::string_view name;
  void (*run)(CMainFrameCore& frame, const CCommandMessage& message);
};

}  // namespace

void CCommandDispatcher::OnFSCommand(const std::string& command, const std::string& argument) {
  // What the movie says while the project is saved, opened or published waits for the work: it
  // could change the project, ask for another save or expect an answer from the window.
  if (m_frame.Work().Busy()) {
    m_frame.Work().WhenIdle([this, command, argument] { OnFSCommand(command, argument); });
    return;
  }
  static const FSCommandEntry kTable[] = {
      {"message", [](CCommandDispatcher& self, CMainFrameCore&, const std::string& arg) {
         self.HandleCommandMessage(arg);
       }},
      {"onPriviewAll", [](CCommandDispatcher&, CMainFrameCore& frame, const std::string& arg) {
         frame.Preview().OnPriviewAll(arg);
       }},
      {"onPriviewCurrentPage", [](CCommandDispatcher&, CMainFrameCore& frame, const std::string& arg) {
         frame.Preview().OnPriviewCurrentPage(arg);
       }},
      {"onReleaseKovi", [](CCommandDispatcher&, CMainFrameCore& frame, const std::string& arg) {
         frame.Project().m_strDescription = arg;
         frame.Release().OnReleaseKovi(arg);
       }},
      {"onSaveKovi", [](CCommandDispatcher&, CMainFrameCore& frame, const std::string& arg) {
         // The PDF import asks for the description the same way a save does.
         if (frame.PdfImport().WaitsForDescription()) return frame.PdfImport().OnDescription(arg);
         frame.ProjectFlows().SaveProject(arg);
       }},
      {"onGetCoverPage", [](CCommandDispatcher&, CMainFrameCore& frame, const std::string& arg) {
         frame.Preview().RenderCoverPicture(arg);
       }},
      {"onReeditText", [](CCommandDispatcher&, CMainFrameCore& frame, const std::string&) {
         // The movie switched to text editing by itself: only the check mark follows.
         frame.m_nEditType = kEditTypeText;
       }},
      {"onEditTypeChange", [](CCommandDispatcher&, CMainFrameCore& frame, const std::string& arg) {
         // The author changed the panel inside the movie (its rail, a selection): the check mark
         // follows; the movie already shows that panel, so nothing is sent back.
         int type = 0;
         const char* end = arg.data() + arg.size();
         const auto [last, error] = std::from_chars(arg.data(), end, type);
         if (error == std::errc() && last == end) frame.m_nEditType = type;
       }},
      {"onPageShown", [](CCommandDispatcher&, CMainFrameCore& frame, const std::string& arg) {
         frame.OnPageShown(arg);
       }},
      {"onModifiedChange", [](CCommandDispatcher&, CMainFrameCore& frame, const std::string& arg) {
         frame.OnModifiedChange(arg == "true");
       }},
      {"onRecoveryCopy", [](CCommandDispatcher&, CMainFrameCore& frame, const std::string& arg) {
         frame.KeepRecoveryCopy(arg);
       }},
      {"onMessageTip", [](CCommandDispatcher&, CMainFrameCore& frame, const std::string& arg) {
         frame.Ui().ShowMessage(arg);
       }},
      {"onMessageDecide", [](CCommandDispatcher&, CMainFrameCore& frame, const std::string& arg) {
         // No answer at all means No to the movie.
         if (frame.Ui().AskYesNo(arg)) frame.SetEditVariable(var::kMessageDecideReturn, "yes");
       }},
  };
  for (const FSCommandEntry& entry : kTable) {
    if (entry.name == command) {
      entry.run(*this, m_frame, argument);
      return;
    }
  }
}

void CCommandDispatcher::HandleCommandMessage(const std::string& text) {
  DispatchCommand(ParseCommandMessage(text));
}

void CCommandDispatcher::DispatchCommand(const CCommandMessage& message) {
  static const CommandEntry kTable[] = {
      {"onPicturePanelAddPic", [](CMainFrameCore& f, const CCommandMessage&) { f.Media().ImportPictures(); }},
      {"onFlashPanelAddFlash", [](CMainFrameCore& f, const CCommandMessage&) { f.Media().ImportFlashClips(); }},
      {"onVideoPanelAddVideo", [](CMainFrameCore& f, const CCommandMessage&) { f.Media().ImportVideos(); }},
      {"onMusicPanelAddMusic", [](CMainFrameCore& f, const CCommandMessage&) { f.Media().ImportSounds(); }},
      {"onButtonPanelAddPic", [](CMainFrameCore& f, const CCommandMessage&) { f.Media().ImportButtonPicture(); }},
      {"onGetTextColor", [](CMainFrameCore& f, const CCommandMessage&) { f.ChooseTextColor(); }},
      {"onOpenFileFinish", [](CMainFrameCore& f, const CCommandMessage& m) { f.OnOpenFileFinish(m); }},
      {"executkovi", [](CMainFrameCore& f, const CCommandMessage& m) {
         if (!m.groups.empty()) f.StoreClientInfo(m.groups.front());
       }},
      {"onEditPageTemplet", [](CMainFrameCore& f, const CCommandMessage& m) { f.OnEditPageTemplet(m); }},
  };
  if (message.name.empty()) return;
  for (const CommandEntry& entry : kTable) {
    if (entry.name == message.name) {
      entry.run(m_frame, message);
      return;
    }
  }
}

}  // namespace kovi
