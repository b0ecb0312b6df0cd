#include <gtest/gtest.h>

#include "Kovidesk/project/ProjectDescription.h"
#include "TempFolder.h"
#include "support/ZipTools.h"

namespace fs = std::filesystem;

namespace kovi::test {
namespace {

using Strings = std::vector<std::string>;

// A description as the editing movie writes it: cover, two pages, back cover.
const char* kDescription = R"(<?xml version="1.0" encoding="utf-8"?>
<magazine title="春">
  <coverPage letfBg="pictureLib\cover-left.jpg" rightBg="" musicBg="audios\theme.mp3">
    <element elementType="picture" x="1"><commonAttribute name="pictureLib\logo.png" alpha="100"/></element>
    <element elementType="text"><commonAttribute name="pictureLib\not-staged.jpg"/><textValue>你好</textValue></element>
  </coverPage>
  <pages>
    <page letfBg="" rightBg="pictureLib\p1-right.jpg" musicBg="">
      <element elementType="video">
        <commonAttribute name="videos\clip.flv" w="320"/>
        <videoAttrubute templateType="1" templateName="videoTemplates\skin.swf"/>
      </element>
      <element elementType="video">
        <commonAttribute name="videos\plain.flv"/>
        <videoAttrubute templateType="2" templateName="videoTemplates\unused.swf"/>
      </element>
      <element elementType="flash"><commonAttribute name="flash\anim.swf"/></element>
    </page>
    <page letfBg="" rightBg="" musicBg="">
      <element elementType="pageTemplet">
        <commonAttribute name="pageTemplets\grid.swf"/>
        <templetValue><templateIxportData><elements>
          <element elementType="1"><pictureData picPath="pictureLib\slot1.jpg"/></element>
          <element elementType="2"><pictureData picPath="pictureLib\text-slot.jpg"/></element>
          <element elementType="1"><pictureData picPath=""/></element>
          <element elementType="1"><pictureData picPath="pictureLib\slot3.jpg"/></element>
        </elements></templateIxportData></templetValue>
      </element>
      <element elementType="button"><commonAttribute name="buttonTempletes\b.png"/></element>
      <element elementType="video"><otherAttribute name="x"/></element>
    </page>
  </pages>
  <backCover letfBg="pictureLib\back.jpg" rightBg="" musicBg="">
    <element elementType="video"><commonAttribute name=""/></element>
  </backCover>
</magazine>)";

// Gives a test its own temporary folder and the paths derived from it. Nothing is created under
// Resources() or Staging() up front, so a test can also check that a folder was never made.
class DescriptionTest : public ::testing::Test {
 protected:
  DescriptionTest() : paths(temp.base()) {}

  fs::path Resources() const { return paths.ResourcesFolder(); }
  fs::path Staging() const { return paths.StagingFolder(); }

  // Every file the description can name, so staging shows exactly which ones were chosen.
  void MakeLibraries() {
    // The list also holds files the walk must pass over, such as not-staged.jpg, unused.swf and
    // text-slot.jpg. Because they exist here, their absence from staging can only come from the
    // walk's choice, not from a missing source.
    for (const char* file :
         {"pictureLib/cover-left.jpg", "audios/theme.mp3", "pictureLib/logo.png",
          "pictureLib/not-staged.jpg", "pictureLib/p1-right.jpg", "videos/clip.flv",
          "videoTemplates/skin.swf", "videos/plain.flv", "videoTemplates/unused.swf",
          "flash/anim.swf", "pageTemplets/grid.swf", "pictureLib/slot1.jpg",
          "pictureLib/text-slot.jpg", "pictureLib/slot3.jpg", "buttonTempletes/b.png",
          "pictureLib/back.jpg"}) {
      // The content is the file's own relative path, so reading a staged file back shows which
      // library file it came from.
      WriteFile(Resources() / file, file);
    }
  }

  // Must stay declared before paths: members are built in declaration order, and the constructor
  // calls temp.base() to build paths.
  TempFolder temp;
  AppPaths paths;
};

TEST_F(DescriptionTest, WalkStagesEveryReferencedFileAndRewritesVideoNames) {
  MakeLibraries();
  std::string rewritten = CollectResources(paths, kDescription);

  // The choices depend on attributes as well as on element names. The video with templateType 1
  // brings skin.swf, while the one with templateType 2 leaves unused.swf behind. Of the four
  // template slots, those with elementType 1 and a path give slot1.jpg and slot3.jpg; the slot
  // with elementType 2 and the one with an empty path give nothing.
  EXPECT_EQ(Tree(Staging()), (Strings{"audios/",
                                      "audios/theme.mp3",
                                      "buttonTempletes/",
                                      "buttonTempletes/b.png",
                                      "flash/",
                                      "flash/anim.swf",
                                      "pageTemplets/",
                                      "pageTemplets/grid.swf",
                                      "pictureLib/",
                                      "pictureLib/back.jpg",
                                      "pictureLib/cover-left.jpg",
                                      "pictureLib/logo.png",
                                      "pictureLib/p1-right.jpg",
                                      "pictureLib/slot1.jpg",
                                      "pictureLib/slot3.jpg",
                                      "videoTemplates/",
                                      "videoTemplates/skin.swf",
                                      "videos/",
                                      "videos/clip.flv",
                                      "videos/plain.flv"}));
  EXPECT_EQ(ReadFile(Staging() / "videos/clip.flv"), "videos/clip.flv");

  // Exactly the video names changed; everything else passes through byte for byte.
  std::string expected = kDescription;
  for (const char* name :
       {"videos\\clip.flv\"", "videos\\plain.flv\"", "\"\"/></element>\n  </backCover>"}) {
    size_t at = expected.find(name);
    ASSERT_NE(at, std::string::npos) << name;
    expected.insert(at + (name[0] == '"' ? 1 : 0), "http://");
  }
  EXPECT_EQ(rewritten, expected);
}

TEST_F(DescriptionTest, GroupsCountOnlyInTheirOrder) {
  MakeLibraries();
  // Each search goes on from the group found last, so a group before it is passed over.
  const struct {
    // In the first case the cover comes last, so no pages or back cover follow it and only
    // cover-left.jpg is staged. In the second, the pages are found after the cover, but the back
    // cover lies before them, so back.jpg is left out.
    const char* description;
    Strings staged;
  } cases[] = {
      {R"(<m><backCover letfBg="pictureLib\back.jpg"/><pages><page letfBg="pictureLib\p1-right.jpg"/>
          </pages><coverPage letfBg="pictureLib\cover-left.jpg"/></m>)",
       {"pictureLib/", "pictureLib/cover-left.jpg"}},
      {R"(<m><coverPage letfBg="pictureLib\cover-left.jpg"/><backCover letfBg="pictureLib\back.jpg"/>
          <pages><page letfBg="pictureLib\p1-right.jpg"/></pages></m>)",
       {"pictureLib/", "pictureLib/cover-left.jpg", "pictureLib/p1-right.jpg"}},
  };
  for (const auto& c : cases) {
    // Staging adds to what is already there, so files from the previous case would otherwise show
    // up in this tree.
    fs::remove_all(Staging());
    CollectResources(paths, c.description);
    EXPECT_EQ(Tree(Staging()), c.staged) << c.description;
  }
}

TEST_F(DescriptionTest, NothingToStage) {
  MakeLibraries();
  // The coverPage tag is never closed. The picture it names does exist in the library, so an empty
  // staging area shows that the malformed text stopped the walk, and the text must come back
  // unchanged.
  const std::string broken = "<m><coverPage letfBg=\"pictureLib\\logo.png\">";
  EXPECT_EQ(CollectResources(paths, broken), broken);
  EXPECT_EQ(CollectResources(paths, "<m><coverPage letfBg=\"\" rightBg=\"\" musicBg=\"\"/></m>"),
            "<m><coverPage letfBg=\"\" rightBg=\"\" musicBg=\"\"/></m>");
  // Stricter than an empty tree: with nothing to stage, not even the staging folder is created.
  EXPECT_FALSE(fs::exists(Staging()));
}

TEST_F(DescriptionTest, PathsLeavingTheResourcesFolderAreNotStaged) {
  WriteFile(temp.path() / "secret.txt", "secret");
  WriteFile(Resources() / "pictureLib" / "ok.jpg", "ok");
  // Four refused paths come before one good one: climbing out, absolute, with a drive letter, and
  // going down one folder but up two. That ok.jpg is still staged shows that a refused path is
  // skipped without ending the walk.
  const char* description = R"(<m><coverPage letfBg="..\..\..\secret.txt" rightBg="/etc/hostname"
      musicBg="C:\boot.ini"><element elementType="picture"><commonAttribute name="pictureLib\..\..\x"/>
      </element><element elementType="picture"><commonAttribute name="pictureLib\ok.jpg"/>
      </element></coverPage></m>)";
  CollectResources(paths, description);
  EXPECT_EQ(Tree(Staging()), (Strings{"pictureLib/", "pictureLib/ok.jpg"}));
  // Called directly, a refused path returns false, unlike an accepted path whose source is
  // missing, which returns true.
  EXPECT_FALSE(StageResource(paths, "..\\..\\..\\secret.txt"));
  EXPECT_FALSE(StageResource(paths, "\\abs.txt"));
  EXPECT_FALSE(StageResource(paths, "D:\\x.txt"));
  EXPECT_FALSE(fs::exists(Staging() / "secret.txt"));
}

TEST_F(DescriptionTest, StagingCreatesFoldersAndReplacesOlderCopies) {
  WriteFile(Resources() / "pictureLib" / "a.jpg", "new");
  // The older content is longer on purpose. Writing over it without truncating would leave "newer
  // and longer" instead of "new".
  WriteFile(Staging() / "pictureLib" / "a.jpg", "older and longer");
  EXPECT_TRUE(StageResource(paths, "pictureLib\\a.jpg"));
  EXPECT_EQ(ReadFile(Staging() / "pictureLib" / "a.jpg"), "new");

  fs::remove_all(Staging());
  WriteFile(Resources() / "videos" / "sub" / "v.flv", "v");
  EXPECT_TRUE(StageResource(paths, "videos\\sub\\v.flv"));
  EXPECT_EQ(ReadFile(Staging() / "videos" / "sub" / "v.flv"), "v");
  // A missing source: attempted, nothing copied.
  EXPECT_TRUE(StageResource(paths, "audios\\gone.mp3"));
  EXPECT_FALSE(fs::exists(Staging() / "audios" / "gone.mp3"));
  // A folder that cannot be made: a file stands where it would go.
  WriteFile(Staging() / "blocked", "file");
  // The source exists, so the false result comes from the destination folder and not from a
  // missing file.
  WriteFile(Resources() / "blocked" / "x.jpg", "x");
  EXPECT_FALSE(StageResource(paths, "blocked\\x.jpg"));
}

// Staging gives the library file a second name instead of copying its bytes. An older staged
// file, even a link to another library file, is replaced and never written through.
TEST_F(DescriptionTest, StagedFileIsALinkThatNeverWritesIntoTheLibrary) {
  WriteFile(Resources() / "pictureLib" / "a.jpg", "picture a");
  WriteFile(Resources() / "pictureLib" / "b.jpg", "picture b");
  ASSERT_TRUE(StageResource(paths, "pictureLib\\a.jpg"));
  const fs::path staged = Staging() / "pictureLib" / "a.jpg";
  // Equivalent means both names lead to the same file on disk, which a copy with equal bytes would
  // not satisfy.
  EXPECT_TRUE(fs::equivalent(staged, Resources() / "pictureLib" / "a.jpg"));

  // Left by an earlier run: the staged name is a hard link to b.jpg, then a symbolic link to it.
  for (bool symbolic : {false, true}) {
    SCOPED_TRACE(symbolic ? "symbolic link" : "hard link");
    // Creating a link fails if the name is taken. Removing a hard link drops only that name, so
    // the library's a.jpg stays.
    fs::remove(staged);
    if (symbolic)
      fs::create_symlink(Resources() / "pictureLib" / "b.jpg", staged);
    else
      fs::create_hard_link(Resources() / "pictureLib" / "b.jpg", staged);
    ASSERT_TRUE(StageResource(paths, "pictureLib\\a.jpg"));
    EXPECT_EQ(ReadFile(staged), "picture a");
    // Had staging opened the old link and written into it, b.jpg would now read "picture a".
    EXPECT_EQ(ReadFile(Resources() / "pictureLib" / "b.jpg"), "picture b");
    EXPECT_EQ(ReadFile(Resources() / "pictureLib" / "a.jpg"), "picture a");
    EXPECT_FALSE(fs::is_symlink(staged));
  }
  // Staging the same file again keeps one link and leaves no scratch name behind.
  ASSERT_TRUE(StageResource(paths, "pictureLib\\a.jpg"));
  // Two names are expected: the library's own and the staged one. A leftover scratch link to the
  // same file would make it three.
  EXPECT_EQ(fs::hard_link_count(Resources() / "pictureLib" / "a.jpg"), 2u);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(Staging() / "pictureLib"))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"a.jpg"});
}

TEST_F(DescriptionTest, DescriptionFilesAreWrittenByteForByte) {
  // The writers do nothing when the resources folder is absent, so it has to exist before they are
  // called.
  fs::create_directories(Resources());
  // Mixed encodings, a control byte and CR LF would each be altered by a conversion or a text-mode
  // write.
  const std::string text = "<m>\r\n\xe4\xbd\xa0\xc4\xe3 \x01 end</m>";  // UTF-8, GBK bytes, CR LF
  // A longer file already in place checks that the old content is cut off, not just overwritten at
  // the start.
  WriteFile(paths.KoviInfoFile(), std::string(1000, 'o'));
  WriteKoviInfo(paths, text);
  WriteOnLineKoviInfo(paths, "online");
  EXPECT_EQ(ReadFile(paths.KoviInfoFile()), text);
  EXPECT_EQ(ReadFile(paths.OnLineKoviInfoFile()), "online");

  // Without a resources folder nothing is written and nothing fails.
  TempFolder other;
  AppPaths nowhere(other.base());
  WriteKoviInfo(nowhere, text);
  // An empty tree also shows that the writers do not create the missing folder themselves.
  EXPECT_TRUE(Tree(other.path()).empty());
}

}  // namespace
}  // namespace kovi::test
