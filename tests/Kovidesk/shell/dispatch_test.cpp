#include <gtest/gtest.h>

#include "Kovidesk/flash/HostMessages.h"
#include "Kovidesk/shell/CommandDispatcher.h"
#include "Kovidesk/shell/PageSelector.h"
#include "fakes/MakerFixture.h"

namespace kovi::test {
namespace {

using Strings = std::vector<std::string>;

std::string Message(const std::string& name, const std::string& params = "") {
  return "<command><name>" + name + "</name>" + params + "</command>";
}

std::string Group(const std::string& inner) { return "<params>" + inner + "</params>"; }

std::string Param(const std::string& name, const std::string& value) {
  return "<param name=\"" + name + "\" value=\"" + value + "\" />";
}

class DispatchTest : public MakerFixture {
 protected:
  void Raise(const std::string& command, const std::string& argument) {
    core.Commands().OnFSCommand(command, argument);
  }
  void Handle(const std::string& text) { core.Commands().HandleCommandMessage(text); }
};

TEST_F(DispatchTest, OpenFileFinishRebuildsTheSelectorFromTheLeadingNumber) {
  const struct {
    std::string message;
    int pages;
  } cases[] = {
      {Message("onOpenFileFinish", Group(Param("pageCount", "12ab"))), 12},
      {Message("onOpenFileFinish", Group(Param("pageCount", "ab"))), 0},
      {Message("onOpenFileFinish", Group(Param("x", " 3") + Param("y", "7"))), 3},
      // Without a group or a param, or with a count no magazine has, nothing changes.
      {Message("onOpenFileFinish"), 5},
      {Message("onOpenFileFinish", Group("")), 5},
      {Message("onOpenFileFinish", Group(Param("n", "99999999999"))), 5},
  };
  for (const auto& c : cases) {
    core.RebuildPageSelector(5);
    core.PageSelector().SetCurSel(2);
    Raise("message", c.message);
    EXPECT_EQ(core.PageSelector().PageCount(), c.pages) << c.message;
    EXPECT_EQ(core.PageSelector().GetLabel(c.pages + 1), "封底");
    if (c.pages != 5) {
      EXPECT_EQ(core.PageSelector().GetCurSel(), 0);
    }
  }
  EXPECT_TRUE(movie.variables.empty());
}

TEST_F(DispatchTest, ClientInfoTakesTheLastOfEachParamOfTheFirstGroup) {
  Handle(Message("executkovi", Group(Param("hwnd", "77") + Param("authorname", " 李 四 ") +
                                     Param("other", "x") + Param("hwnd", "4242abc")) +
                                   Group(Param("authorname", "ignored"))));
  EXPECT_EQ(core.Project().m_hClientWindow, 4242);
  EXPECT_EQ(core.Project().m_strAuthorName, "李 四");

  Handle(Message("executkovi"));
  EXPECT_EQ(core.Project().m_hClientWindow, 4242);
  EXPECT_EQ(core.Project().m_strAuthorName, "李 四");
}

TEST_F(DispatchTest, TextColourIsSentInTheMoviesNotation) {
  ui.colours = {Rgb{18, 52, 171}, Rgb{255, 0, 0}, std::nullopt};
  for (int i = 0; i < 3; ++i) Handle(Message("onGetTextColor"));
  EXPECT_EQ(Sent(var::kAddFile),
            (Strings{OneParameterMessage("onCharacterPanelColorChange", "0X1234ab"),
                     OneParameterMessage("onCharacterPanelColorChange", "0Xff0000")}));
}

TEST_F(DispatchTest, TipAndQuestion) {
  ui.yesNo = {true, false};
  Raise("onMessageTip", "提示");
  Raise("onMessageDecide", "继续吗？");
  Raise("onMessageDecide", "再来？");
  EXPECT_EQ(ui.messages, Strings{"提示"});
  EXPECT_EQ(ui.questions, (Strings{"继续吗？", "再来？"}));
  // Only Yes is answered; No is the absence of an answer.
  EXPECT_EQ(movie.variables,
            (std::vector<std::pair<std::string, std::string>>{{var::kMessageDecideReturn, "yes"}}));
}

TEST_F(DispatchTest, ReeditTextOnlyMovesTheCheckMark) {
  Raise("onReeditText", "whatever");
  EXPECT_EQ(core.EditType(), 10);
  EXPECT_TRUE(core.GetCommandState(cmd::kEditText).checked);
  EXPECT_FALSE(core.GetCommandState(cmd::kEditPicture).checked);
  EXPECT_TRUE(movie.variables.empty());
}

// The author changed the panel in the movie: the mark follows any type the movie names, and
// nothing that is not a number moves it.
TEST_F(DispatchTest, EditTypeChangedInTheMovieMovesTheCheckMark) {
  struct Case {
    const char* value;
    int editType;
    int checkedCommand;
  };
  const Case cases[] = {
      {"13", 13, cmd::kEditFlash},        {"6", 6, cmd::kEditOrdering},
      {"", 6, cmd::kEditOrdering},        {"x", 6, cmd::kEditOrdering},
      {"8 ", 6, cmd::kEditOrdering},      {"99999999999", 6, cmd::kEditOrdering},
      {"14", 14, cmd::kEditPageTemplate}, {"2", 2, cmd::kEditPicture},
  };
  for (const Case& c : cases) {
    Raise("onEditTypeChange", c.value);
    EXPECT_EQ(core.EditType(), c.editType) << c.value;
    EXPECT_TRUE(core.GetCommandState(c.checkedCommand).checked) << c.value;
  }
  EXPECT_TRUE(movie.variables.empty());
}

// The author picked a page in the movie's own strip: the page list follows, silently.
TEST_F(DispatchTest, PageShownInTheMovieIsSelectedInThePageList) {
  core.RebuildPageSelector(3);  // cover, three pages, back cover
  struct Case {
    const char* value;
    int selection;
  };
  const Case cases[] = {
      {"1", 2},  {"backCover", 4}, {"0", 1}, {"coverPage", 0}, {"2", 3},
      {"3", 3},  // no such page: the selection stays
      {"-1", 3}, {"x", 3},         {"", 3},  {" 1", 3},        {"99999999999999", 3},
  };
  for (const Case& c : cases) {
    Raise("onPageShown", c.value);
    EXPECT_EQ(core.PageSelector().GetCurSel(), c.selection) << "\"" << c.value << "\"";
  }
  EXPECT_TRUE(movie.variables.empty());  // nothing goes back to the movie
}

TEST_F(DispatchTest, UnknownNamesAndBrokenMessagesDoNothing) {
  // A colour is waiting before anything arrives: a dialog opened by mistake would take it.
  ui.colours = {Rgb{1, 2, 3}};
  Raise("onSomethingElse", "x");
  Raise("Message", Message("onGetTextColor"));  // names are compared with case
  Raise("message", Message("ongettextcolor"));
  Raise("message", Message(""));
  Raise("message", "<command><name>onGetTextColor</name>");  // not well-formed
  Raise("message", "");
  EXPECT_EQ(ui.colours.size(), 1u);  // the colour dialog never opened
  EXPECT_TRUE(movie.variables.empty());
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(DispatchTest, ReleaseDescriptionIsKeptInTheProject) {
  Raise("onReleaseKovi", "<magazine/>");
  EXPECT_EQ(core.Project().m_strDescription, "<magazine/>");
}

TEST_F(DispatchTest, PageTemplateEditing) {
  WriteFile(Resources() / "pageTemplets" / "t2.swf", "second template");
  WriteFile(Resources() / "pageTemplets" / "pageTemplet.swf", "older copy");
  const std::string message = Message(
      "onEditPageTemplet",
      Group(Param("picturePath", "pictureLib\\1.jpg") + Param("flashPath", "pageTemplets\\t1.swf") +
            Param("picturePath", "pictureLib\\2.jpg") + Param("flashPath", "pageTemplets\\t2.swf") +
            "<templetData><![CDATA[<tpl n=\"1\"/>]]></templetData>"));
  ui.templateResults = {std::string("<tpl n=\"2\"/>"), std::nullopt};
  Handle(message);
  Handle(message);

  ASSERT_EQ(ui.templateRequests.size(), 2u);
  EXPECT_EQ(ui.templateRequests[0].picturePath, "pictureLib\\2.jpg");
  EXPECT_EQ(ui.templateRequests[0].flashPath, "pageTemplets\\t2.swf");
  EXPECT_EQ(ui.templateRequests[0].templetData, "<tpl n=\"1\"/>");
  EXPECT_EQ(ReadFile(Resources() / "pageTemplets" / "pageTemplet.swf"), "second template");
  // OK sends the finished template; cancel sends nothing.
  EXPECT_EQ(Sent(var::kAddFile), Strings{TemplateResultMessage("<tpl n=\"2\"/>")});

  // A template path that leaves the resources folder is not copied; the editor opens all the same.
  WriteFile(temp.path() / "outside.swf", "outside");
  Handle(Message("onEditPageTemplet", Group(Param("flashPath", "..\\..\\outside.swf"))));
  EXPECT_EQ(ui.templateRequests.size(), 3u);
  EXPECT_EQ(ReadFile(Resources() / "pageTemplets" / "pageTemplet.swf"), "second template");
  Handle(Message("onEditPageTemplet"));  // no group: ignored
  EXPECT_EQ(ui.templateRequests.size(), 3u);
}

TEST_F(DispatchTest, CommandLineMessageBeforeTheMovieIsAttached) {
  core.AttachEditFlash(nullptr);
  ASSERT_TRUE(core.ReadCommandLineMessage(
      "/<command>[CDATA!]<name>executkovi</name><params>[CDATA!]<param[CDATA!]name=\"hwnd\""
      "[CDATA!]value=\"99\"[CDATA!]/"
      "><param[CDATA!]name=\"authorname\"[CDATA!]value=\"王[CDATA!]五\""
      "[CDATA!]/></params></command>"));
  Handle(core.CommandLineMessage());
  EXPECT_EQ(core.Project().m_hClientWindow, 99);
  EXPECT_EQ(core.Project().m_strAuthorName, "王 五");

  // A dialog still opens; its answer has nowhere to go and is not kept for later.
  ui.colours = {Rgb{1, 2, 3}};
  ASSERT_TRUE(core.ReadCommandLineMessage("/<command><name>onGetTextColor</name></command>"));
  Handle(core.CommandLineMessage());
  EXPECT_TRUE(ui.colours.empty());
  core.AttachEditFlash(&movie);
  EXPECT_TRUE(movie.variables.empty());
}

}  // namespace
}  // namespace kovi::test
