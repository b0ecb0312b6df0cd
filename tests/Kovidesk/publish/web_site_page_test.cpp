/*
 * Follows one magazine description from XML to the web page made of it. The description is first
 * read into a title and a list of pages with their texts, and the page template's placeholders are
 * then filled from the same description, escaped for HTML. Two further pieces are checked alone:
 * the content security policy and the script that carries the description as a string. Damaged
 * descriptions go through the reading and the filling too, and must still yield a page.
 */
#include <gtest/gtest.h>

#include "Kovidesk/publish/WebSitePage.h"
#include "moviehost/WebPlayerPolicy.h"

using namespace kovi;

namespace {

// Text sits in two places here: directly in a text element's content, and nested inside a page
// template's own elements, where it is in textData. The entities and the line break are there to
// show unescaping on reading and escaping again on writing.
const char* kDescription =
    "<magazine title=\"Harbour &amp; Town\">"
    "<coverPage title=\"Cover\"><element elementType=\"text\"><commonAttribute/>"
    "<content>Welcome &lt;home&gt;\nsecond line</content></element></coverPage>"
    "<pages>"
    "<page title=\"Stories\"><element elementType=\"pageTemplet\"><commonAttribute/><templetValue>"
    "<templateIxportData><elements>"
    "<element elementType=\"1\"><commonAttribute/><pictureData "
    "picPath=\"pictureLib\\a.jpg\"/></element>"
    "<element elementType=\"2\"><commonAttribute/><textData>Boats at dawn.</textData></element>"
    "</elements></templateIxportData></templetValue></element>"
    "<element elementType=\"text\"><commonAttribute/><content>   </content></element></page>"
    "<page><element elementType=\"picture\"><commonAttribute name=\"pictureLib\\b.jpg\"/></element>"
    "<element elementType=\"text\"><commonAttribute/><content>Page two</content></element></page>"
    "</pages>"
    "<backCover title=\"\"/></magazine>";

TEST(WebSitePage, ReadsEveryPagesWordsInReadingOrder) {
  MagazineTexts texts = ReadMagazineTexts(kDescription);
  EXPECT_EQ(texts.title, "Harbour & Town");
  // Four pages are the cover, the two inner pages and the back cover, and the loop below relies on
  // that count.
  ASSERT_EQ(texts.pages.size(), 4u);
  struct Expected {
    const char* address;
    const char* title;
    std::vector<std::string> texts;
  };
  // Inner pages are addressed by their number from 1, the covers by a word. A page without a title
  // or texts is still listed, so the numbers keep matching the magazine.
  const Expected expected[] = {
      {"cover", "Cover", {"Welcome <home>\nsecond line"}},
      {"1", "Stories", {"Boats at dawn."}},  // a blank text is no paragraph
      {"2", "", {"Page two"}},
      {"back", "", {}},
  };
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(texts.pages[i].address, expected[i].address) << i;
    EXPECT_EQ(texts.pages[i].title, expected[i].title) << i;
    EXPECT_EQ(texts.pages[i].texts, expected[i].texts) << i;
  }
}

TEST(WebSitePage, FillsThePageWithEscapedTextsAndSectionsPerPage) {
  const std::string page = FillWebPage(
      "<html lang=\"{{LANG}}\"><meta http-equiv=\"Content-Security-Policy\" content=\"{{CSP}}\">"
      "<title>{{TITLE}}</title><meta name=\"description\" content=\"{{DESCRIPTION}}\">{{PAGES}}",
      kDescription, false);
  // The same line break becomes a space in the description attribute and <br> in a paragraph. The
  // description joins the texts of all pages in order. A title follows the page's label after a
  // dot, and without one the label stands alone, as in 2 and 封底.
  for (const char* wanted : {
           "<title>Harbour &amp; Town</title>",
           "content=\"Welcome &lt;home&gt; second line Boats at dawn. Page two\"",
           "<section id=\"p=cover\">\n<h2><a href=\"#p=cover\">封面 · Cover</a></h2>",
           "<p>Welcome &lt;home&gt;<br>second line</p>",
           "<section id=\"p=1\">\n<h2><a href=\"#p=1\">1 · Stories</a></h2>\n<p>Boats at dawn.</p>",
           "<a href=\"#p=2\">2</a>",
           "<a href=\"#p=back\">封底</a>",
       })
    EXPECT_NE(page.find(wanted), std::string::npos) << wanted << "\n" << page;
  // The magazine names no language, yet the LANG placeholder must be replaced as well.
  EXPECT_EQ(page.find("{{"), std::string::npos) << page;
  // The last argument decides whether the policy lets WebAssembly compile: false leaves it out,
  // true adds 'wasm-unsafe-eval'.
  EXPECT_EQ(page.find("wasm"), std::string::npos);
  EXPECT_NE(FillWebPage("{{CSP}}", kDescription, true).find("'wasm-unsafe-eval'"),
            std::string::npos);
}

TEST(WebSitePage, PolicyAllowsNothingFromOtherOrigins) {
  const std::string policy = WebPlayerContentSecurityPolicy(true);
  // Searching for http also catches https, and the asterisk would be a wildcard source.
  EXPECT_EQ(policy.find("http"), std::string::npos) << policy;
  EXPECT_EQ(policy.find('*'), std::string::npos) << policy;
  EXPECT_NE(policy.find("default-src 'self'"), std::string::npos);
  EXPECT_EQ(policy.find("script-src 'self' 'unsafe-inline'"), std::string::npos);
}

TEST(WebSitePage, DescriptionScriptIsOneStringLiteralWhateverTheTextHolds) {
  // Quotes, backslashes, line ends and control characters are escaped because a raw one would end
  // or break the literal. Chinese text passes through unchanged.
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "window.koviDescription = \"plain\";\n"},
      {"a\"b\\c", "window.koviDescription = \"a\\\"b\\\\c\";\n"},
      {"line\nnext\r\ttab", "window.koviDescription = \"line\\nnext\\r\\ttab\";\n"},
      {"</script><x>", "window.koviDescription = \"\\u003c/script>\\u003cx>\";\n"},
      {std::string("nul\x01", 4), "window.koviDescription = \"nul\\u0001\";\n"},
      {"杂志", "window.koviDescription = \"杂志\";\n"},
  };
  for (const auto& [text, script] : cases) EXPECT_EQ(DescriptionScript(text), script) << text;
}

TEST(WebSitePage, ADamagedDescriptionGivesAnEmptyPageNotACrash) {
  // Empty text, a tag cut short, plain words and wrongly nested tags all give no pages, and the
  // template is still filled.
  for (const char* text : {"", "<magazine", "not xml at all", "<a><b></a>"}) {
    EXPECT_TRUE(ReadMagazineTexts(text).pages.empty()) << text;
    const std::string page = FillWebPage("<title>{{TITLE}}</title>{{PAGES}}", text, false);
    EXPECT_NE(page.find("<title>"), std::string::npos) << text;
  }
}

}  // namespace
