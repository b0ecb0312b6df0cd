#include <gtest/gtest.h>

#include "Kovidesk/base/TextEncoding.h"
#include "Kovidesk/project/ArchiveEntryName.h"
#include "Kovidesk/project/DescriptionEncoding.h"
#include "language/PrintableText.h"
#include "support/WindowsArchives.h"
#include "support/ZipTools.h"

namespace kovi::test {
namespace {

TEST(Utf8Test, WellFormedTextOnly) {
  const struct {
    std::string text;
    bool valid;
  } cases[] = {
      {"", true},
      {"plain ascii.jpg", true},
      {"封面 图片.jpg", true},
      {"\xF0\x9F\x98\x80", true},   // U+1F600
      {"\xC3\x28", false},          // continuation missing
      {"\x80", false},              // stray continuation
      {"\xC0\xAF", false},          // overlong "/"
      {"\xE0\x80\xAF", false},      // overlong "/"
      {"\xED\xA0\x80", false},      // surrogate
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"\xE5\x9B", false},          // ends inside a character
      {Gbk("封面图片.jpg"), false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidUtf8(c.text), c.valid) << Hex(c.text);
}

TEST(Utf8Test, CodePage936ConvertsWholeTextOrNothing) {
  EXPECT_EQ(ToUtf8(Gbk("春天的杂志\\封面.jpg"), kCodePage936), "春天的杂志\\封面.jpg");
  // A trail byte equal to the backslash belongs to its character.
  EXPECT_EQ(ToUtf8("\x95\x5C", kCodePage936), "昞");
  EXPECT_EQ(ToUtf8("\x80", kCodePage936), "€");
  EXPECT_EQ(ToUtf8("\xFF\xFF", kCodePage936), std::nullopt);
  EXPECT_EQ(ToUtf8("caf\xE9", kCodePage936), std::nullopt);  // ends inside a character
  EXPECT_EQ(ToUtf8("a", "NO-SUCH-CODE-PAGE"), std::nullopt);
  // Output longer than the first guess.
  std::string many;
  for (int i = 0; i < 2000; ++i) many += "\xD6\xD0";  // 中
  std::optional<std::string> converted = ToUtf8(many, kCodePage936);
  ASSERT_TRUE(converted);
  EXPECT_EQ(converted->size(), 6000u);
  EXPECT_EQ(converted->substr(0, 6), "中中");
}

TEST(EntryNameTest, FlaggedAndUtf8NamesStayGbkNamesConvertTheRestIsRefused) {
  const struct {
    std::string raw;
    unsigned long flags;
    std::optional<std::string> name;
  } cases[] = {
      {"koviInfo.xml", 0, "koviInfo.xml"},
      {"pictureLib.zip", kZipUtf8NameFlag, "pictureLib.zip"},
      {"封面.jpg", kZipUtf8NameFlag, "封面.jpg"},
      {"封面.jpg", 0, "封面.jpg"},  // valid UTF-8 without the flag, as some tools write it
      {Gbk("封面.jpg"), 0, "封面.jpg"},
      {Gbk("背景音乐\\春天.mp3"), 0, "背景音乐\\春天.mp3"},
      {Gbk("表"), 0, "表"},  // its trail byte is "\"
      // A flagged name is taken at its word, even when it is not UTF-8.
      {Gbk("封面.jpg"), kZipUtf8NameFlag, Gbk("封面.jpg")},
      {"\xFF\xFE"
       "bad.jpg",
       0, std::nullopt},
      {"caf\xE9", 0, std::nullopt},
      {"\x01" + Gbk("封面"), 0, std::nullopt},  // converts to a control character
      {Gbk("封面") + "\x7F", 0, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EntryNameAsUtf8(c.raw, c.flags), c.name) << Hex(c.raw) << " flags " << c.flags;
  }
}

TEST(DescriptionEncodingTest, GbkDescriptionsBecomeUtf8WithAUtf8Declaration) {
  const std::string body =
      "<magazine><coverPage letfBg=\"pictureLib\\封面.jpg\" rightBg=\"\" "
      "musicBg=\"audios\\春天.mp3\"><element elementType=\"text\">表</element>"
      "</coverPage></magazine>";
  const struct {
    std::string text;
    std::string expected;
  } cases[] = {
      // Not UTF-8, no declaration.
      {Gbk(body), body},
      // Declarations that name the code page, in any case and quoting.
      {Gbk("<?xml version=\"1.0\" encoding=\"gb2312\"?>" + body),
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + body},
      {Gbk("<?xml version='1.0' encoding = 'GBK' ?>\n" + body),
       "<?xml version='1.0' encoding = 'UTF-8' ?>\n" + body},
      {Gbk("<?xml version=\"1.0\" encoding=\"GB18030\"?>" + body),
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + body},
      // GBK bytes under a declaration that claims UTF-8.
      {Gbk("<?xml version=\"1.0\" encoding=\"utf-8\"?>" + body),
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + body},
      // ASCII text declared gb2312: only the declaration changes.
      {"<?xml version=\"1.0\" encoding=\"gb2312\"?><m/>",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><m/>"},
      // Already UTF-8: unchanged.
      {body, body},
      {"<?xml version=\"1.0\"?>" + body, "<?xml version=\"1.0\"?>" + body},
      // Neither UTF-8 nor code page 936: kept as it is, nothing lost.
      {"<m a=\"\xFF\xFF\"/>", "<m a=\"\xFF\xFF\"/>"},
      // Another declared encoding is not ours to guess at.
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><m a=\"caf\xE9\"/>",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><m a=\"caf\xE9\"/>"},
  };
  for (const auto& c : cases) {
    const std::string once = DescriptionAsUtf8(c.text);
    EXPECT_EQ(once, c.expected) << Hex(c.text);
    EXPECT_EQ(DescriptionAsUtf8(once), once) << "converted twice: " << Hex(c.text);
  }
}

TEST(DescriptionEncodingTest, FileIsRewrittenOnlyWhenItNeedsIt) {
  TempFolder temp;
  const auto file = temp.path() / "koviInfo.xml";
  WriteFile(file, Gbk("<?xml version=\"1.0\" encoding=\"gb2312\"?><m name=\"图片\\封面.jpg\"/>"));
  EXPECT_TRUE(ConvertDescriptionFile(file.string()));
  EXPECT_EQ(ReadFile(file),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><m name=\"图片\\封面.jpg\"/>");
  EXPECT_TRUE(ConvertDescriptionFile(file.string()));
  EXPECT_EQ(ReadFile(file),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><m name=\"图片\\封面.jpg\"/>");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.path()), {}),
            1);  // no scratch left
  EXPECT_FALSE(ConvertDescriptionFile((temp.path() / "missing.xml").string()));
}

TEST(ReadableNameTest, PayloadNamesPrintAsUtf8) {
  EXPECT_EQ(ReadableName("pictureLib/cover.jpg"), "pictureLib/cover.jpg");
  EXPECT_EQ(ReadableName("pictureLib/封面.jpg"), "pictureLib/封面.jpg");
  EXPECT_EQ(ReadableName(Gbk("pictureLib/封面.jpg")), "pictureLib/封面.jpg");
  EXPECT_EQ(ReadableName("a/\xFF\xFE.jpg"), "a/\\xFF\\xFE.jpg");
}

}  // namespace
}  // namespace kovi::test

namespace kovi::test {
namespace {

// What a name from outside looks like when shown: control characters, bidirectional controls
// and bytes that are no UTF-8 escaped, everything else as it is.
TEST(PrintableTest, ControlsAndStrayBytesAreEscapedAndTextStays) {
  const struct {
    std::string text;
    std::string shown;
    bool controls;  // what HasControlCharacters says
  } cases[] = {
      {"pictureLib/封面 春天.jpg", "pictureLib/封面 春天.jpg", false},
      {"\x1B]0;owned\x07", "\\x1B]0;owned\\x07", true},  // sets a terminal's title
      {"\x1B[2J\x1B[H", "\\x1B[2J\\x1B[H", true},        // clears the screen
      {"a\rb\nc\td\x7F", "a\\x0Db\\x0Ac\\x09d\\x7F", true},
      {"\xC2\x9B"
       "31m",
       "\\u{009B}31m", true},                                     // CSI as one C1 character
      {"evil\xE2\x80\xAEgpj.exe", "evil\\u{202E}gpj.exe", true},  // shown reversed otherwise
      {"\xFF\xFE"
       "caf\xE9",
       "\\xFF\\xFEcaf\\xE9", false},  // no text, but nothing to obey
      {std::string("nul\0byte", 8), "nul\\x00byte", true},
      {"\xE4\xB8", "\\xE4\\xB8", false},  // a character cut short
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Printable(c.text), c.shown) << c.shown;
    EXPECT_EQ(HasControlCharacters(c.text), c.controls) << c.shown;
  }
  EXPECT_EQ(Printable("line one\n\tline two\x1B", true), "line one\n\tline two\\x1B");
  EXPECT_EQ(ReadableName(Gbk("封面") + "\x1B.jpg"), "封面\\x1B.jpg");
}

}  // namespace
}  // namespace kovi::test
