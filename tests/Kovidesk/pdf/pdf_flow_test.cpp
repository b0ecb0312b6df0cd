/*
 * Drives the maker's PDF import from menu command to finished pages, with scripted dialogs and a
 * recorded movie in place of the real ones. The command opens a file, asks for a password if
 * needed and then for the import options, and asks the movie for its current description. The work
 * is done when the movie answers with onImportPdf, so the tests play that answer themselves. They
 * then check the variables sent to the movie, the description file, the picture folder and the
 * messages shown.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "Kovidesk/flash/HostMessages.h"
#include "Kovidesk/shell/CommandDispatcher.h"
#include "Kovidesk/shell/PdfImportFlow.h"
#include "fakes/MakerFixture.h"
#include "support/PdfFixture.h"

namespace fs = std::filesystem;
using namespace kovi;
using namespace kovi::test;

namespace {

// The description the tests send as the movie's answer: two covers around a single inner page. Its
// title "own" marks where the existing page stands among the imported ones.
constexpr const char* kOnePage =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<magazine version=\"1\" title=\"Mine\" pageWidth=\"400\" pageHeight=\"560\">"
    "<coverPage letfBg=\"\" rightBg=\"\" musicBg=\"\"/><pages><page letfBg=\"\" rightBg=\"\" "
    "musicBg=\"\" title=\"own\"/></pages>"
    "<backCover letfBg=\"\" rightBg=\"\" musicBg=\"\"/></magazine>";

// Queues on ui hold the dialog answers, and journal collects the dialogs in the order they were
// opened. A queue left empty stands for a dialog the user closed.
class PdfFlowTest : public MakerFixture {
 protected:
  PdfFlowTest() {
    ui.journal = &journal;
    EXPECT_TRUE(WriteFixture("harbour", harbour));
  }
  // Empty if no description has been written yet.
  std::string KoviInfo() const {
    std::ifstream in(paths.KoviInfoFile(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // The folder has to exist, as directory_iterator throws on a missing one. A default-made
  // iterator marks the end.
  size_t Pictures() const {
    return static_cast<size_t>(
        std::distance(fs::directory_iterator(Resources() / "pictureLib"), {}));
  }

  // Initialised before the constructor body runs, which writes the fixture to this path.
  fs::path harbour = temp.path() / "Harbour.pdf";
  std::vector<std::string> journal;
};

TEST_F(PdfFlowTest, ChosenPagesGoAfterTheCurrentPageAsUnsavedChanges) {
  core.RebuildPageSelector(1);
  core.OnPageSelected(1);  // the inner page "0"
  ui.filesToOpen.push_back({harbour.string()});
  ui.pdfChoices.push_back(PdfImportChoice{false, "2-3", false});
  ASSERT_TRUE(core.OnCommand(cmd::kInsertPdf));
  EXPECT_EQ(journal, (std::vector<std::string>{"open 插入PDF文档", "pdf Harbour.pdf 4"}));
  // The movie is asked for its description for the import.
  EXPECT_EQ(Sent(var::kPriviewType), (std::vector<std::string>{"importPdf"}));
  // Nothing may change before the movie has answered; the next call plays that answer.
  EXPECT_TRUE(Sent(var::kOperateType).empty());
  core.Commands().OnFSCommand("onImportPdf", kOnePage);

  EXPECT_EQ(Sent(var::kOperateType), (std::vector<std::string>{"onRecoverOpen"}));
  const std::string description = KoviInfo();
  // Positions in the text stand for page order: the current page first, then PDF pages 2 and 3.
  size_t own = description.find("title=\"own\"");
  size_t lighthouse = description.find(">Lighthouse<");
  size_t boats = description.find(">Boats<");
  ASSERT_NE(own, std::string::npos);
  EXPECT_LT(own, lighthouse);
  EXPECT_LT(lighthouse, boats);
  EXPECT_EQ(description.find(">Harbour<"), std::string::npos) << "page 1 was not chosen";
  // One background picture for each of the two chosen pages.
  EXPECT_EQ(Pictures(), 2u);
  EXPECT_FALSE(core.PdfImport().WaitsForDescription());
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(PdfFlowTest, WhatTheImportLeftOutIsSaidWhenItIsDone) {
  ui.filesToOpen.push_back({harbour.string()});
  // The range runs past the document's four pages, so pages 3 and 4 are imported and the rest is
  // reported. The import still counts as done, hence onRecoverOpen together with a message.
  ui.pdfChoices.push_back(PdfImportChoice{false, "3-9", false});
  ASSERT_TRUE(core.OnCommand(cmd::kInsertPdf));
  core.Commands().OnFSCommand("onImportPdf", kOnePage);
  EXPECT_EQ(Sent(var::kOperateType), (std::vector<std::string>{"onRecoverOpen"}));
  EXPECT_NE(KoviInfo().find(">Goodbye<"), std::string::npos);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_NE(ui.messages[0].find("Harbour.pdf：PDF文档只有4页，已导入第3至4页"), std::string::npos)
      << ui.messages[0];
}

TEST_F(PdfFlowTest, LockedDocumentAsksForItsPasswordUntilRightOrCancelled) {
  fs::path locked = temp.path() / "locked.pdf";
  ASSERT_EQ(std::system(("qpdf --warning-exit-0 --encrypt sesame owner 256 -- '" +
                         harbour.string() + "' '" + locked.string() + "' >/dev/null 2>&1")
                            .c_str()),
            0);
  ui.filesToOpen.push_back({locked.string()});
  // The first answer is wrong and the second right, so the question has to come twice, the second
  // time saying why.
  ui.passwords = {std::string("guess"), std::string("sesame")};
  core.OnCommand(cmd::kInsertPdf);  // the options dialog is then cancelled
  // The file dialog, two password questions and the options dialog. That last one is reached only
  // once the password has opened the document, which is how its four pages are known.
  ASSERT_EQ(journal.size(), 4u);
  EXPECT_NE(journal[1].find("请输入密码"), std::string::npos) << journal[1];
  EXPECT_NE(journal[2].find("密码不正确"), std::string::npos) << journal[2];
  EXPECT_EQ(journal[3], "pdf locked.pdf 4");
  EXPECT_TRUE(Sent(var::kPriviewType).empty());

  // Both passwords are used up by now. With the journal emptied, the two entries expected below
  // are the file dialog and one password question.
  journal.clear();
  ui.filesToOpen.push_back({locked.string()});
  core.OnCommand(cmd::kInsertPdf);  // the password question closed
  EXPECT_EQ(journal.size(), 2u);
  EXPECT_TRUE(Sent(var::kPriviewType).empty());
}

TEST_F(PdfFlowTest, NotAPdfOrACancelledImportLeavesEverythingAsItWas) {
  fs::path notes = temp.path() / "notes.pdf";
  std::ofstream(notes) << "plain words";
  ui.filesToOpen.push_back({notes.string()});
  core.OnCommand(cmd::kInsertPdf);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_NE(ui.messages[0].find("notes.pdf：该文件不是PDF文档"), std::string::npos)
      << ui.messages[0];
  EXPECT_TRUE(Sent(var::kPriviewType).empty());

  ui.filesToOpen.push_back({harbour.string()});
  ui.pdfChoices.push_back(PdfImportChoice{true, "", false});
  // The cancel takes effect after the first progress report, when the import is already under way,
  // and still no picture or description may be left behind.
  ui.cancelAfterReports = 1;
  core.OnCommand(cmd::kInsertPdf);
  core.Commands().OnFSCommand("onImportPdf", kOnePage);
  EXPECT_TRUE(Sent(var::kOperateType).empty());
  EXPECT_FALSE(fs::exists(paths.KoviInfoFile()));
  EXPECT_EQ(Pictures(), 0u);
  // Still the one message about notes.pdf: a cancelled import adds none of its own.
  EXPECT_EQ(ui.messages.size(), 1u);
}

// A save asked while the import waits for its description: each answer does its own work, in
// either order.
TEST_F(PdfFlowTest, TheImportAndASaveAskedMeanwhileEachTakeTheirOwnAnswer) {
  for (bool saveAnsweredFirst : {true, false}) {
    SCOPED_TRACE(saveAnsweredFirst);
    // Each round saves under its own name, so the file from the first round cannot satisfy the
    // check in the second.
    const std::string saved =
        paths.MagazineFolder() + (saveAnsweredFirst ? "first.kvd" : "second.kvd");
    // Both rounds use the same core and movie, so what the first one sent is cleared before the
    // second is checked.
    movie.variables.clear();
    ui.filesToOpen.push_back({harbour.string()});
    ui.pdfChoices.push_back(PdfImportChoice{false, "2-3", false});
    ASSERT_TRUE(core.OnCommand(cmd::kInsertPdf));
    ui.fileToSave.push_back(saved);
    ASSERT_TRUE(core.OnCommand(cmd::kSave));
    // Both requests are now open at once, each under its own name, and the name in the movie's
    // answer decides which of them is completed.
    EXPECT_EQ(Sent(var::kPriviewType), (std::vector<std::string>{"importPdf", "saveKovi"}));
    if (saveAnsweredFirst) core.Commands().OnFSCommand("onSaveKovi", kOnePage);
    core.Commands().OnFSCommand("onImportPdf", kOnePage);
    if (!saveAnsweredFirst) core.Commands().OnFSCommand("onSaveKovi", kOnePage);

    EXPECT_TRUE(fs::exists(saved));
    EXPECT_EQ(core.MagazinePath(), saved);
    // The results follow the order of the answers, not the order in which the commands were given.
    EXPECT_EQ(Sent(var::kOperateType),
              (std::vector<std::string>{saveAnsweredFirst ? "onSaved" : "onRecoverOpen",
                                        saveAnsweredFirst ? "onRecoverOpen" : "onSaved"}));
    EXPECT_FALSE(core.PdfImport().WaitsForDescription());
    // gtest evaluates the streamed text only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
  }
}

}  // namespace
