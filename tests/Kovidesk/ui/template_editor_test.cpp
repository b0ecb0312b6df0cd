// The page-template editor's logic: the element list and its ticks, the movie's requests and the
// finished template, driven without a window.
#include <gtest/gtest.h>

#include "Kovidesk/flash/HostMessages.h"
#include "Kovidesk/ui/TemplateEditorCore.h"
#include "fakes/MakerFixture.h"

namespace kovi::test {
namespace {

using Strings = std::vector<std::string>;

std::string Element(int type, const char* name, const char* key, const char* isUse = "1") {
  return std::string("<element elementType=\"") + std::to_string(type) +
         "\"><commonAttribute elementName=\"" + name + "\" metadataIdentifier=\"" + key +
         "\" x=\"1\" y=\"2\" width=\"30\" height=\"40\" reserve=\"r\" isUse=\"" + isUse +
         "\"/></element>";
}

std::string Template(const std::string& elements) {
  return "<templet><elements>" + elements + "</elements></templet>";
}

const std::string kThreeElements =
    Template(Element(1, "图一", "A") + Element(2, "标题", "B") + Element(3, "其他", "C"));

class TemplateEditorTest : public MakerFixture {
 protected:
  CTemplateEditorCore Editor(const std::string& templetData = "") {
    return CTemplateEditorCore(core.Paths(), core.Ui(), core.Media(), editorMovie,
                               {"pictureLib\\p.jpg", "pageTemplets\\t.swf", templetData});
  }
  Strings Ticks(const CTemplateEditorCore& editor) const {
    Strings ticks;
    for (int line = 0; line < editor.LineCount(); ++line)
      ticks.push_back(editor.LineText(line) + (editor.IsTicked(line) ? "+" : "-"));
    return ticks;
  }
  RecordingMovie editorMovie;
};

TEST_F(TemplateEditorTest, LoadsItsMovieAndHandsItTheTemplateOnceTheMovieHasLoaded) {
  CTemplateEditorCore editor = Editor("<t>&data</t>");
  editor.Start();
  EXPECT_EQ(editorMovie.loaded, Strings{paths.TemplateEditorMovie()});
  EXPECT_TRUE(editorMovie.variables.empty());
  editor.OnMovieLoaded();
  EXPECT_EQ(
      editorMovie.ValuesOf(var::kTempletData),
      Strings{TemplateLoadMessage("pictureLib\\p.jpg", "pageTemplets\\t.swf", "<t>&data</t>")});
  EXPECT_TRUE(movie.variables.empty()) << "nothing goes to the editing movie";
}

TEST_F(TemplateEditorTest, ElementListGivesTickedLinesAndTheTemplateUnticksUnusedOnesByPosition) {
  CTemplateEditorCore editor =
      Editor(Template(Element(1, "x", "A") + "<element/>" + Element(2, "y", "B", "0")));
  editor.OnFSCommand("onGetTempletElements", kThreeElements);
  // The third element of the template data (counted with the one without attributes) is unused.
  EXPECT_EQ(Ticks(editor), (Strings{"图一+", "标题+", "其他-"}));
  EXPECT_EQ(editor.Element(1).m_nElementType, 2);
  EXPECT_EQ(editor.Element(1).m_strMetadataIdentifier, "B");
  EXPECT_EQ(editor.Element(1).m_nWidth, 30);
  EXPECT_EQ(editor.Element(2).m_nIndex, 2);

  // An element without attributes is skipped and not counted; a second list adds lines.
  editor.OnGetTempletElements(Template("<element elementType=\"1\"/>" + Element(1, "图二", "D")));
  EXPECT_EQ(Ticks(editor), (Strings{"图一+", "标题+", "其他-", "图二+"}));
  EXPECT_EQ(editor.Element(3).m_nIndex, 0);
}

TEST_F(TemplateEditorTest, BrokenListsLeaveTheListAsItWas) {
  CTemplateEditorCore editor = Editor("<not closed");
  editor.OnGetTempletElements("<list><elements>");
  editor.OnGetTempletElements("<list><other/></list>");
  EXPECT_EQ(editor.LineCount(), 0);
  editor.OnGetTempletElements(kThreeElements);
  EXPECT_EQ(Ticks(editor), (Strings{"图一+", "标题+", "其他+"}));
}

TEST_F(TemplateEditorTest, FinishedTemplateMarksUntickedElementsUnusedByKey) {
  CTemplateEditorCore editor = Editor();
  editor.OnGetTempletElements(kThreeElements);
  editor.SetTicked(0, false);
  // The movie sends its elements in another order; C was unused already and stays so though ticked.
  const std::string finished = Template(Element(3, "其他", "C", "0") + Element(2, "标题", "B") +
                                        Element(1, "图一", "A") + Element(1, "新", "Z"));
  EXPECT_EQ(editor.OnFSCommand("onTempletOk", finished), CTemplateEditorCore::Outcome::Finished);
  EXPECT_EQ(editor.Result(), Template(Element(3, "其他", "C", "0") + Element(2, "标题", "B") +
                                      Element(1, "图一", "A", "0") + Element(1, "新", "Z")));
}

TEST_F(TemplateEditorTest, FinishedTemplateThatDoesNotParseComesBackUnchanged) {
  CTemplateEditorCore editor = Editor();
  editor.OnGetTempletElements(kThreeElements);
  editor.SetTicked(0, false);
  EXPECT_EQ(editor.OnFSCommand("onTempletOk", "<a><b></a>"),
            CTemplateEditorCore::Outcome::Finished);
  EXPECT_EQ(editor.Result(), "<a><b></a>");
}

TEST_F(TemplateEditorTest, ChoosingALineTellsTheMovieItsKindAndNumberOnce) {
  CTemplateEditorCore editor = Editor();
  editor.OnGetTempletElements(kThreeElements);
  editor.OnGetTempletElements(Template(Element(7, "怪", "Q")));
  editor.OnSelectLine(1);
  editor.OnSelectLine(1);
  editor.OnSelectLine(2);
  editor.OnSelectLine(0);
  editor.OnSelectLine(3);
  editor.OnSelectLine(9);
  using Pair = std::pair<std::string, std::string>;
  EXPECT_EQ(editorMovie.variables, (std::vector<Pair>{{var::kEditType, "10"},
                                                      {var::kEditItemMessage, "1"},
                                                      {var::kEditType, "15"},
                                                      {var::kEditItemMessage, "2"},
                                                      {var::kEditType, "2"},
                                                      {var::kEditItemMessage, "0"},
                                                      {var::kEditItemMessage, "0"}}));
}

TEST_F(TemplateEditorTest, PictureRequestUsesOnlyTheFirstChosenFile) {
  WriteFile(temp.path() / "one.jpg", "first");
  WriteFile(temp.path() / "two.jpg", "second");
  ui.filesToOpen.push_back(
      {(temp.path() / "one.jpg").string(), (temp.path() / "two.jpg").string()});
  CTemplateEditorCore editor = Editor();
  editor.OnFSCommand("message", "<command><name>onPicturePanelAddPic</name></command>");
  ASSERT_EQ(ui.fileDialogs.size(), 1u);
  EXPECT_EQ(ui.fileDialogs[0].title, "添加图片");
  EXPECT_EQ(ui.fileDialogs[0].initialFolder, Resources().string() + "pictureLib");
  EXPECT_EQ(ReadFile(Resources() / "pictureLib" / "one.jpg"), "first");
  EXPECT_FALSE(std::filesystem::exists(Resources() / "pictureLib" / "two.jpg"));
  EXPECT_EQ(editorMovie.ValuesOf(var::kAddFile),
            Strings{OneParameterMessage("addPicturePanePic", "pictureLib\\one.jpg")});
  EXPECT_TRUE(movie.variables.empty());

  editor.OnFSCommand("message", "<command><name>onPicturePanelAddPic</name></command>");
  EXPECT_EQ(editorMovie.ValuesOf(var::kAddFile).size(), 1u) << "a cancelled dialog sends nothing";
}

TEST_F(TemplateEditorTest, ColourAndOtherMessagesOfTheTemplateMovie) {
  ui.colours.push_back(Rgb{255, 10, 0});
  CTemplateEditorCore editor = Editor();
  editor.OnFSCommand("message", "<command><name>onGetTextColor</name></command>");
  editor.OnFSCommand("message", "<command><name>onMusicPanelAddMusic</name></command>");
  editor.OnFSCommand("somethingElse", "x");
  EXPECT_EQ(editorMovie.ValuesOf(var::kAddFile),
            Strings{OneParameterMessage("onCharacterPanelColorChange", "0Xff0a00")});
  EXPECT_TRUE(ui.fileDialogs.empty());
}

TEST_F(TemplateEditorTest, ToolbarRequestsAndLeavingAsks) {
  CTemplateEditorCore editor = Editor();
  editor.RequestPreview();
  editor.RequestFinish();
  EXPECT_EQ(editorMovie.ValuesOf(var::kPriviewType), (Strings{"priview", "onTempletOk"}));
  ui.yesNo = {false, true};
  EXPECT_FALSE(editor.ConfirmCancel());
  EXPECT_TRUE(editor.ConfirmCancel());
  EXPECT_EQ(ui.questions, (Strings{"是否要退出？", "是否要退出？"}));
}

}  // namespace
}  // namespace kovi::test
