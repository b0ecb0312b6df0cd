#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "Kovidesk/flash/HostMessages.h"
#include "Kovidesk/project/DescriptionIntake.h"
#include "Kovidesk/project/ProjectFlows.h"
#include "Kovidesk/project/RecoveryCopies.h"
#include "Kovidesk/shell/CommandDispatcher.h"
#include "fakes/MakerFixture.h"

namespace fs = std::filesystem;

namespace kovi::test {
namespace {

using Strings = std::vector<std::string>;

const char* kEdited = R"(<magazine><coverPage letfBg="pictureLib\cover.jpg" rightBg="" musicBg="">
</coverPage><pages><page letfBg="" rightBg="" musicBg="audios\gone.mp3"/></pages></magazine>)";

TEST(RecoveryCopiesTest, TheFileKeepsEveryFieldAndRefusesWhatIsNoCopy) {
  RecoveryCopy copy;
  copy.projectPath = "/home/a/杂志/春天.kvd";
  copy.savedAt = 1765836000;
  copy.media = {"pictureLib\\a b.jpg", "videos\\v.flv"};
  copy.description = "<magazine>\n--\nproject: not a header\n</magazine>";
  const std::optional<RecoveryCopy> back = CRecoveryCopies::Parse(CRecoveryCopies::Format(copy));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->projectPath, copy.projectPath);
  EXPECT_EQ(back->savedAt, copy.savedAt);
  EXPECT_EQ(back->media, copy.media);
  EXPECT_EQ(back->description, copy.description);

  // A name with a line break cannot forge a header line: it is left out.
  copy.projectPath = "x.kvd\nmedia: ../../etc/passwd";
  const std::optional<RecoveryCopy> hostile = CRecoveryCopies::Parse(CRecoveryCopies::Format(copy));
  ASSERT_TRUE(hostile);
  EXPECT_EQ(hostile->projectPath, "");
  EXPECT_EQ(hostile->media, copy.media);

  for (const char* text : {"", "Kovidesk recovery copy 1\nproject: a\n", "something else\n--\n<m/>",
                           "Kovidesk recovery copy 1\n--\n"}) {
    EXPECT_FALSE(CRecoveryCopies::Parse(text)) << text;
  }
}

class RecoveryTest : public MakerFixture {
 protected:
  std::string Folder() const { return paths.ResourcesFolder() + "recovery"; }
  void Edit(const std::string& description) {
    core.Commands().OnFSCommand("onModifiedChange", "true");
    core.Commands().OnFSCommand("onRecoveryCopy", description);
  }
};

TEST_F(RecoveryTest, ACopyKeptWhileEditingIsOfferedOnlyOnceItsMakerIsGone) {
  core.ProjectFlows().TakeRecovered(paths.MagazineFolder() + "春天.kvd");
  Edit(kEdited);
  {
    // A second maker running beside this one offers nothing: the copy's maker is alive.
    CRecoveryCopies other(Folder());
    EXPECT_TRUE(other.LeftBehind().empty());
  }
  // The first maker stops without closing its project: its copy outlives it.
  auto crashed = std::make_unique<CRecoveryCopies>(Folder());
  ASSERT_TRUE(crashed->Write("/p/crashed.kvd", kEdited, {"pictureLib\\cover.jpg"}, 1000));
  crashed.reset();
  CRecoveryCopies next(Folder());
  const std::vector<RecoveryCopy> left = next.LeftBehind();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].projectPath, "/p/crashed.kvd");
  EXPECT_EQ(left[0].media, Strings{"pictureLib\\cover.jpg"});
  EXPECT_EQ(left[0].description, kEdited);

  // Saved or undone: the running maker's copy goes.
  core.Commands().OnFSCommand("onModifiedChange", "false");
  EXPECT_EQ(CRecoveryCopies(Folder()).LeftBehind().size(), 1u);
  EXPECT_FALSE(core.Recovery().HasCopy());
  // Nothing is kept while nothing is changed.
  core.Commands().OnFSCommand("onRecoveryCopy", kEdited);
  EXPECT_FALSE(core.Recovery().HasCopy());
}

// A copy whose description the maker cannot take in is not restored: the author hears why, the
// copy stays for later, and the project named on the command line is opened instead.
TEST_F(RecoveryTest, ACopyTheMakerCannotTakeInIsNotRestored) {
  WriteFile(paths.KoviInfoFile(), "<before/>");
  auto crashed = std::make_unique<CRecoveryCopies>(Folder());
  ASSERT_TRUE(crashed->Write(paths.MagazineFolder() + "a.kvd", "<magazine><pages></magazine>", {},
                             1765836000));
  crashed.reset();
  ui.answers.push_back(Reply::Yes);
  EXPECT_FALSE(core.OfferRecovery(paths.MagazineFolder() + "a.kvd"));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_NE(ui.messages[0].find(Tr(kDescriptionNotWellFormed).substr(0, 12)), std::string::npos)
      << ui.messages[0];
  EXPECT_EQ(ReadFile(paths.KoviInfoFile()), "<before/>");
  EXPECT_TRUE(movie.variables.empty());
  EXPECT_EQ(CRecoveryCopies(Folder()).LeftBehind().size(), 1u);
}

TEST_F(RecoveryTest, AtStartTheAuthorRecoversDeclinesOrPutsTheQuestionOff) {
  WriteFile(Resources() / "pictureLib/cover.jpg", "picture");
  auto crashed = std::make_unique<CRecoveryCopies>(Folder());
  ASSERT_TRUE(crashed->Write(paths.MagazineFolder() + "春天.kvd", kEdited,
                             {"pictureLib\\cover.jpg", "audios\\gone.mp3"}, 1765836000));
  crashed.reset();

  // Closed without an answer: kept for the next start.
  ui.answers.push_back(Reply::Cancel);
  core.OfferRecovery();
  ASSERT_EQ(ui.questions.size(), 1u);
  EXPECT_NE(ui.questions[0].find("春天.kvd"), std::string::npos) << ui.questions[0];
  EXPECT_NE(ui.questions[0].find(FormatRecoveryTime(1765836000)), std::string::npos)
      << ui.questions[0];
  EXPECT_TRUE(movie.variables.empty());
  ASSERT_EQ(CRecoveryCopies(Folder()).LeftBehind().size(), 1u);

  // Recovered: the description is the working one, the movie reads it as unsaved work, the
  // project keeps its path, and the author hears which media are gone.
  ui.answers.push_back(Reply::Yes);
  core.OfferRecovery();
  EXPECT_EQ(ReadFile(Resources() / "koviInfo.xml"), kEdited);
  EXPECT_EQ(Sent(var::kOperateType), Strings{"onRecoverOpen"});
  EXPECT_EQ(core.MagazinePath(), paths.MagazineFolder() + "春天.kvd");
  EXPECT_TRUE(core.IsModified());
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_NE(ui.messages[0].find("audios\\gone.mp3"), std::string::npos);
  EXPECT_EQ(ui.messages[0].find("cover.jpg"), std::string::npos);
  // The copy is this maker's own now: not offered to another, gone once saved.
  EXPECT_TRUE(core.Recovery().HasCopy());
  EXPECT_TRUE(CRecoveryCopies(Folder()).LeftBehind().empty());
  core.Commands().OnFSCommand("onModifiedChange", "false");
  EXPECT_FALSE(core.Recovery().HasCopy());

  // Declined: removed.
  crashed = std::make_unique<CRecoveryCopies>(Folder());
  ASSERT_TRUE(crashed->Write("", kEdited, {}, 1765836000));
  crashed.reset();
  ui.questions.clear();
  ui.answers.push_back(Reply::No);
  core.OfferRecovery();
  EXPECT_NE(ui.questions.at(0).find("未保存的新杂志"), std::string::npos);
  EXPECT_TRUE(CRecoveryCopies(Folder()).LeftBehind().empty());
}

TEST_F(RecoveryTest, AProjectOpenedByNameOffersItsOwnCopyAndLeavesTheOthers) {
  const std::string spring = paths.MagazineFolder() + "春天.kvd";
  WriteFile(spring, "archive");
  for (const std::string& project :
       {std::string(""), paths.MagazineFolder() + "夏天.kvd", spring}) {
    auto crashed = std::make_unique<CRecoveryCopies>(Folder());
    ASSERT_TRUE(crashed->Write(project, kEdited, {}, 1765836000));
  }
  // Named by another spelling of the same path: its copy is offered, the others are not asked
  // about and stay for a plain start.
  const std::string named = paths.MagazineFolder() + "./../" +
                            fs::path(paths.MagazineFolder()).parent_path().filename().string() +
                            "/春天.kvd";
  ui.answers.push_back(Reply::No);
  EXPECT_FALSE(core.OfferRecovery(named));
  ASSERT_EQ(ui.questions.size(), 1u);
  EXPECT_NE(ui.questions[0].find("春天.kvd"), std::string::npos) << ui.questions[0];
  EXPECT_EQ(CRecoveryCopies(Folder()).LeftBehind().size(), 2u);

  // Recovered: the caller opens nothing from the file.
  auto crashed = std::make_unique<CRecoveryCopies>(Folder());
  ASSERT_TRUE(crashed->Write(spring, kEdited, {}, 1765836000));
  crashed.reset();
  ui.answers.push_back(Reply::Yes);
  EXPECT_TRUE(core.OfferRecovery(named));
  EXPECT_EQ(core.MagazinePath(), spring);
  EXPECT_EQ(ui.questions.size(), 2u);
  // A project with no copy asks nothing.
  EXPECT_FALSE(core.OfferRecovery(paths.MagazineFolder() + "秋天.kvd"));
  EXPECT_EQ(ui.questions.size(), 2u);
}

TEST_F(RecoveryTest, AnEndTheAuthorAnsweredLeavesNoCopyAForcedOneKeepsIt) {
  Edit(kEdited);
  core.EndSession(/*answered=*/false);
  EXPECT_TRUE(core.Recovery().HasCopy());
  core.EndSession(/*answered=*/true);
  EXPECT_FALSE(core.Recovery().HasCopy());
}

}  // namespace
}  // namespace kovi::test
