#include <gtest/gtest.h>

#include "Kovidesk/flash/HostMessages.h"
#include "fakes/HeldWork.h"
#include "fakes/MakerFixture.h"

namespace kovi::test {
namespace {

struct EditTypeRow {
  int command;
  int number;
  bool enabled;
};

const EditTypeRow kEditTypeRows[] = {
    {cmd::kEditPicture, 2, true},       {cmd::kEditFlash, 13, true},
    {cmd::kEditText, 10, true},         {cmd::kEditVideo, 7, true},
    {cmd::kEditAudio, 4, true},         {cmd::kEditDoodle, 5, false},
    {cmd::kEditEffects, 11, true},      {cmd::kEditOrdering, 6, true},
    {cmd::kEditCamera, 12, false},      {cmd::kEditRecording, 3, false},
    {cmd::kEditButton, 8, true},        {cmd::kEditMotionPath, 9, false},
    {cmd::kEditPageTemplate, 14, true},
};

class EditCommandsTest : public MakerFixture {
 protected:
  // The commands of the edit toolbar that show the check mark now.
  std::vector<int> Checked() const {
    std::vector<int> ids;
    for (const EditTypeRow& row : kEditTypeRows) {
      if (core.GetCommandState(row.command).checked) ids.push_back(row.command);
    }
    return ids;
  }
};

TEST_F(EditCommandsTest, EachCommandSendsItsNumberAndCarriesTheOnlyCheckMark) {
  EXPECT_EQ(Checked(), std::vector<int>{cmd::kEditPicture});  // picture at start
  for (const EditTypeRow& row : kEditTypeRows) {
    movie.variables.clear();
    if (!row.enabled) {
      EXPECT_FALSE(core.OnCommand(row.command));
      EXPECT_FALSE(core.GetCommandState(row.command).enabled);
      EXPECT_TRUE(movie.variables.empty());
      // Disabled, yet marked while the movie is in that mode.
      core.OnEditTypeShown(row.number);
    } else {
      EXPECT_TRUE(core.OnCommand(row.command));
      EXPECT_TRUE(core.GetCommandState(row.command).enabled);
      EXPECT_EQ(Sent(var::kEditType), std::vector<std::string>{std::to_string(row.number)});
      EXPECT_EQ(core.EditType(), row.number);
    }
    EXPECT_EQ(Checked(), std::vector<int>{row.command}) << row.command;
  }
  core.OnEditTypeShown(15);  // a template element of kind 3 has no command
  EXPECT_TRUE(Checked().empty());
}

TEST_F(EditCommandsTest, UndoAndCommandsWithoutHandler) {
  EXPECT_TRUE(core.OnCommand(cmd::kUndo));
  EXPECT_EQ(Sent(var::kOperateType), std::vector<std::string>{"onWithdraw"});
  for (int id : {cmd::kRedo, cmd::kMakeContents, 32790}) {
    EXPECT_FALSE(core.OnCommand(id));
    EXPECT_FALSE(core.GetCommandState(id).enabled);
  }
}

// Closing, the help, the web site and About belong to the window, and stay at hand while a save,
// open or publish runs: the commands that would touch the project wait instead.
TEST_F(EditCommandsTest, TheWindowsOwnCommandsReachItAlsoWhileWorkRuns) {
  struct Case {
    int command;
    const char* windowCommand;
  };
  const Case cases[] = {{cmd::kExit, "close"},
                        {cmd::kWebSite, "web site"},
                        {cmd::kHelp, "help"},
                        {cmd::kAbout, "about"}};
  auto held = std::make_unique<HeldWork>(ui);
  HeldWork& work = *held;
  core.SetBackgroundWork(std::move(held));
  for (bool busy : {false, true}) {
    if (busy) {
      ASSERT_TRUE(work.Start(
          "", [](IModalServices&) {}, [] {}));
    }
    for (const Case& c : cases) {
      SCOPED_TRACE(c.windowCommand);
      frame.windowCommands.clear();
      EXPECT_TRUE(core.GetCommandState(c.command).enabled);
      EXPECT_TRUE(core.OnCommand(c.command));
      EXPECT_EQ(frame.windowCommands, std::vector<std::string>{c.windowCommand});
    }
    EXPECT_EQ(core.GetCommandState(cmd::kSave).enabled, !busy);
  }
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_TRUE(movie.variables.empty());
}

}  // namespace
}  // namespace kovi::test
