/*
 * Routes the editing movie's requests to the parts of the maker by exact name. OnFSCommand takes
 * the outer event and, while work is running, puts it off until the work is done. One of its
 * commands carries a whole command message, which HandleCommandMessage parses and DispatchCommand
 * looks up in a second table. The dispatcher's one member is a reference to the frame, through
 * which the handlers reach the project, media, preview and release parts, so the frame must
 * outlive it.
 */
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

// The handlers are lambdas without captures, which convert to plain function pointers; whatever
// they need comes in as parameters. The dispatcher itself is passed for the command message, whose
// handler calls back into it.
struct FSCommandEntry {
  std::string_view name;
  void (*run)(CCommandDispatcher& self, CMainFrameCore& frame, const std::string& argument);
};

// The inner table needs no dispatcher, as its handlers work on the frame alone, but they get the
// whole parsed message.
struct CommandEntry {
  std::string_view name;
  void (*run)(CMainFrameCore& frame, const CCommandMessage& message);
};

}  // namespace

void CCommandDispatcher::OnFSCommand(const std::string& command, const std::string& argument) {
  // What the movie says while the project is saved, opened or published waits for the work: it
  // could change the project, ask for another save or expect an answer from the window.
  if (m_frame.Work().Busy()) {
    // The strings are captured by value because the caller's may be gone when the work ends. The
    // retry enters through OnFSCommand again, so a command that finds new work running then waits
    // once more. The dispatcher must still exist at that time.
    m_frame.Work().WhenIdle([this, command, argument] { OnFSCommand(command, argument); });
    return;
  }
  // Built at the first call and shared by later ones; a new command needs just an entry here.
  static const FSCommandEntry kTable[] = {
      {fscommand::kMessage, [](CCommandDispatcher& self, CMainFrameCore&,
                               const std::string& arg) { self.HandleCommandMessage(arg); }},
      {fscommand::kOnPriviewAll, [](CCommandDispatcher&, CMainFrameCore& frame,
                                    const std::string& arg) { frame.Preview().OnPriviewAll(arg); }},
      {fscommand::kOnPriviewCurrentPage,
       [](CCommandDispatcher&, CMainFrameCore& frame, const std::string& arg) {
         frame.Preview().OnPriviewCurrentPage(arg);
       }},
      {fscommand::kOnReleaseKovi,
       [](CCommandDispatcher&, CMainFrameCore& frame, const std::string& arg) {
         frame.Release().OnReleaseKovi(arg);
       }},
      {fscommand::kOnSaveKovi,
       [](CCommandDispatcher&, CMainFrameCore& frame, const std::string& arg) {
         frame.ProjectFlows().SaveProject(arg);
       }},
      {fscommand::kOnImportPdf,
       [](CCommandDispatcher&, CMainFrameCore& frame, const std::string& arg) {
         frame.PdfImport().OnDescription(arg);
       }},
      {fscommand::kOnExportWeb,
       [](CCommandDispatcher&, CMainFrameCore& frame, const std::string& arg) {
         frame.Release().OnExportWebDescription(arg);
       }},
      {fscommand::kOnGetCoverPage,
       [](CCommandDispatcher&, CMainFrameCore& frame, const std::string& arg) {
         frame.Preview().RenderCoverPicture(arg);
       }},
      {fscommand::kOnReeditText,
       [](CCommandDispatcher&, CMainFrameCore& frame, const std::string&) {
         // The argument is ignored: editing a text again shows the text type, whatever the movie
         // sends along.
         frame.OnEditTypeShown(edittype::kText.id);
       }},
      {fscommand::kOnEditTypeChange,
       [](CCommandDispatcher&, CMainFrameCore& frame, const std::string& arg) {
         int type = 0;
         const char* end = arg.data() + arg.size();
         const auto [last, error] = std::from_chars(arg.data(), end, type);
         // The whole argument must be a number that fits an int: "3" is taken, while "", " 3" and
         // "3x" leave the edit type as it is, since from_chars skips no blanks and last must reach
         // the end.
         if (error == std::errc() && last == end) frame.OnEditTypeShown(type);
       }},
      {fscommand::kOnPageShown, [](CCommandDispatcher&, CMainFrameCore& frame,
                                   const std::string& arg) { frame.OnPageShown(arg); }},
      {fscommand::kOnModifiedChange,
       [](CCommandDispatcher&, CMainFrameCore& frame, const std::string& arg) {
         // Anything but exactly "true" counts as unmodified, and that also makes the frame discard
         // its recovery copy.
         frame.OnModifiedChange(arg == "true");
       }},
      {fscommand::kOnRecoveryCopy, [](CCommandDispatcher&, CMainFrameCore& frame,
                                      const std::string& arg) { frame.KeepRecoveryCopy(arg); }},
      {fscommand::kOnMessageTip, [](CCommandDispatcher&, CMainFrameCore& frame,
                                    const std::string& arg) { frame.Ui().ShowMessage(arg); }},
      {fscommand::kOnMessageDecide,
       [](CCommandDispatcher&, CMainFrameCore& frame, const std::string& arg) {
         // No answer at all means No to the movie.
         if (frame.Ui().AskYesNo(arg)) frame.SetEditVariable(var::kMessageDecideReturn, "yes");
       }},
  };
  // The comparison is case-sensitive and the first match ends the search, so a second entry of the
  // same name would not be reached.
  for (const FSCommandEntry& entry : kTable) {
    if (entry.name == command) {
      entry.run(*this, m_frame, argument);
      return;
    }
  }
}

// Does not look at running work: the waiting is done in OnFSCommand, so a message handed in
// directly is dispatched at once.
void CCommandDispatcher::HandleCommandMessage(const std::string& text) {
  DispatchCommand(ParseCommandMessage(text));
}

void CCommandDispatcher::DispatchCommand(const CCommandMessage& message) {
  static const CommandEntry kTable[] = {
      {command::kOnPicturePanelAddPic,
       [](CMainFrameCore& f, const CCommandMessage&) { f.Media().ImportPictures(); }},
      {command::kOnFlashPanelAddFlash,
       [](CMainFrameCore& f, const CCommandMessage&) { f.Media().ImportFlashClips(); }},
      {command::kOnVideoPanelAddVideo,
       [](CMainFrameCore& f, const CCommandMessage&) { f.Media().ImportVideos(); }},
      {command::kOnMusicPanelAddMusic,
       [](CMainFrameCore& f, const CCommandMessage&) { f.Media().ImportSounds(); }},
      {command::kOnButtonPanelAddPic,
       [](CMainFrameCore& f, const CCommandMessage&) { f.Media().ImportButtonPicture(); }},
      {command::kOnGetTextColor,
       [](CMainFrameCore& f, const CCommandMessage&) { f.ChooseTextColor(); }},
      {command::kOnOpenFileFinish,
       [](CMainFrameCore& f, const CCommandMessage& m) { f.OnOpenFileFinish(m); }},
      {command::kExecutkovi,
       [](CMainFrameCore& f, const CCommandMessage& m) {
         // Calling front on an empty list is undefined, so a message without groups is dropped
         // here. The handlers that get the whole message check its groups themselves.
         if (!m.groups.empty()) f.StoreClientInfo(m.groups.front());
       }},
      {command::kOnEditPageTemplet,
       [](CMainFrameCore& f, const CCommandMessage& m) { f.OnEditPageTemplet(m); }},
  };
  // A message without a name asks for nothing, so the table is not searched.
  if (message.name.empty()) return;
  for (const CommandEntry& entry : kTable) {
    if (entry.name == message.name) {
      entry.run(m_frame, message);
      return;
    }
  }
}

}  // namespace kovi
