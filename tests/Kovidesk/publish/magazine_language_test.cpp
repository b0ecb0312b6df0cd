// The language of an exported magazine's page: the author's, else the one its words are in.
#include <gtest/gtest.h>

#include "Kovidesk/publish/MagazineLanguage.h"

using namespace kovi;

namespace {

// Puts all the words on a single page, so a case's strings are judged together. The language stays
// empty unless given, which leaves the choice to the guess.
MagazineTexts Texts(std::vector<std::string> words, std::string language = {}) {
  MagazineTexts texts;
  texts.language = std::move(language);
  texts.pages.push_back({"1", "", std::move(words)});
  return texts;
}

TEST(MagazineLanguage, GuessedFromTheScriptAndTheWordsOfThePages) {
  const std::string english =
      "Harbour stories. The boats come in at dawn; the market opens before the sun is up.";
  const std::string chinese = "港口的故事：清晨的渔船，喧闹的码头。";
  // An empty language means no guess is made. Mixed pages go by the larger share: 64 English
  // letters outweigh 15 Chinese characters, while 30 Chinese characters outweigh the 11 letters of
  // "Spring issue". The Japanese line also holds Chinese characters, so these alone must not
  // settle on zh-CN.
  struct Case {
    std::vector<std::string> words;
    const char* language;
  } cases[] = {
      {{english}, "en"},
      {{chinese}, "zh-CN"},
      // A few words of another script do not change the magazine's language.
      {{english, chinese}, "en"},
      {{chinese + chinese, "Spring issue"}, "zh-CN"},
      {{"港の朝、漁船が帰ってくる。市場は日の出前に開く。"}, "ja"},
      {{"항구의 아침, 어선이 돌아온다."}, "ko"},
      // Latin letters without English's commonest words: some other language, not guessed.
      {{"Le port de la ville : les bateaux arrivent à l'aube, le marché ouvre avant le soleil."},
       ""},
      {{}, ""},
      {{"2027 · 42"}, ""},
  };
  // One case has no words at all, so the failure text must not index its first one.
  for (const Case& c : cases)
    EXPECT_EQ(MagazineLanguage(Texts(c.words)), c.language) << (c.words.empty() ? "" : c.words[0]);
}

TEST(MagazineLanguage, TheDescriptionsOwnLanguageComesFirstWhenItIsATag) {
  EXPECT_EQ(MagazineLanguage(Texts({"港口的故事"}, "fr")), "fr");
  EXPECT_EQ(MagazineLanguage(Texts({"港口的故事"}, "pt-BR")), "pt-BR");
  // A refused tag counts as none given, and the Chinese words decide. Quotes matter because the
  // tag ends up inside a quoted lang attribute.
  for (const char* notATag :
       {"", "e", "english", "en-", "-en", "en US", "1en", "en-\"x", "zh-CN<"}) {
    EXPECT_FALSE(IsLanguageTag(notATag)) << notATag;
    EXPECT_EQ(MagazineLanguage(Texts({"港口的故事"}, notATag)), "zh-CN") << notATag;
  }
  for (const char* tag : {"en", "zh-CN", "zh-Hant-TW", "yue", "es-419"})
    EXPECT_TRUE(IsLanguageTag(tag)) << tag;
}

TEST(MagazineLanguage, ThePageSaysIt) {
  const char* page = "<html lang=\"{{LANG}}\">";
  EXPECT_EQ(
      FillWebPage(page,
                  "<magazine title=\"Harbour Town\"><coverPage><element "
                  "elementType=\"text\"><commonAttribute/>"
                  "<content>The boats come in at dawn.</content></element></coverPage></magazine>",
                  false),
      "<html lang=\"en\">");
  // Only the lang attribute can give zh-TW here, since Chinese words alone are guessed as zh-CN.
  EXPECT_EQ(FillWebPage(page, "<magazine title=\"港口\" lang=\"zh-TW\"></magazine>", false),
            "<html lang=\"zh-TW\">");
}

}  // namespace
