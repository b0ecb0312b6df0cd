/*
 * Checks how the pages of a magazine description are located in its raw text, and how the
 * description is then divided between two scripts. The page finder runs over a table of cases in
 * an XML file and over markup written here, its ranges turned back into text for comparison. It
 * has two separate outcomes: an empty list for readable text without pages, and no value for
 * unreadable text. In the second case the split falls back to a single script.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>
#include <vector>

#include "Kovidesk/publish/WebDescriptionScripts.h"

namespace kovi::test {
namespace {

// The texts of the pages found, as written.
std::vector<std::string> Pages(std::string_view text) {
  std::vector<std::string> out;
  // value() throws for unreadable text, so that cannot pass as a text without pages. The optional
  // needs a name: looping over the value of a temporary could read a vector already destroyed.
  const std::optional<std::vector<PageRange>> ranges = PageRanges(text);
  for (const PageRange& r : ranges.value()) out.emplace_back(text.substr(r.begin, r.end - r.begin));
  return out;
}

// The table the editing movie's pageSourceRanges runs as well (movies/tests/page-ranges.test.ts).
TEST(WebDescriptionScripts, PagesAreFoundAsTheSharedTableSays) {
  pugi::xml_document table;
  const std::string file = std::string(KOVI_TEST_SOURCE_DIR) + "/tests/cases/page_ranges.xml";
  // pugixml drops text made of whitespace alone unless parse_ws_pcdata is set. With it, text()
  // returns the first text node even if blank, so in the table a CDATA section must follow its
  // opening tag directly.
  ASSERT_TRUE(table.load_file(file.c_str(), pugi::parse_default | pugi::parse_ws_pcdata)) << file;
  size_t count = 0;
  for (pugi::xml_node c : table.document_element().children("case")) {
    ++count;
    SCOPED_TRACE(c.attribute("name").value());
    const std::string text = c.child("text").text().get();
    if (c.attribute("unreadable").as_bool()) {
      EXPECT_FALSE(PageRanges(text).has_value());
      continue;
    }
    std::vector<std::string> pages;
    for (pugi::xml_node page : c.children("page")) pages.emplace_back(page.text().get());
    ASSERT_TRUE(PageRanges(text).has_value());
    EXPECT_EQ(Pages(text), pages);
  }
  // A table with no matching case elements would skip the loop and pass, so at least 11 cases are
  // required.
  EXPECT_GT(count, 10u);
}

// Just the direct pages of the first group count: a nested page stays part of its outer one, and
// an empty first group gives no pages even when a second has some. Comments, CDATA, processing
// instructions and quoted ">" must not open or close anything.
TEST(WebDescriptionScripts, PagesOfTheFirstGroupAreFoundAmongMarkupThatLooksLikePages) {
  const struct {
    const char* text;
    std::vector<std::string> pages;
  } cases[] = {
      {R"(<m><pages><page a="1"/><page>x</page></pages><pages><page/></pages></m>)",
       {R"(<page a="1"/>)", "<page>x</page>"}},
      {R"(<?xml version="1.0"?><!-- <pages><page/></pages> --><m t="a > b"><pages>
          <!-- <page> --><page t="x/>y" n='>'><e><![CDATA[</page></pages>]]></e><page/></page>
          <?kovi <page/>?></pages></m>)",
       {R"(<page t="x/>y" n='>'><e><![CDATA[</page></pages>]]></e><page/></page>)"}},
      {"<m><cover><page/></cover><pages/><pages><page/></pages></m>", {}},
      {"<m/>", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Pages(c.text), c.pages) << c.text;
  for (const char* unreadable :
       {R"(<!DOCTYPE m [<!ENTITY e "x">]><m><pages><page t="&e;"/></pages></m>)",
        "<m><pages><page t='x></page></pages></m>", "<m><!-- open"})
    EXPECT_FALSE(PageRanges(unreadable).has_value()) << unreadable;
}

TEST(WebDescriptionScripts,
     TheCoverScriptCarriesTheFirstPagesAndTheirPicturesTheOtherScriptTheRest) {
  std::string description =
      R"(<magazine version="1"><coverPage letfBg="pictureLib\cover.jpg"/><pages>)";
  for (int n = 1; n <= 5; ++n)
    description += "<page title=\"P" + std::to_string(n) + "\" rightBg=\"pictureLib\\p" +
                   std::to_string(n) + ".jpg\"/>";
  description += R"(</pages><backCover/></magazine>)";
  // The single copy is a filler; the tests below look for the picture's name as a key.
  auto sized = [](const char* name) {
    return PictureCopies{std::string("pictureLib/") + name,
                         {{400, std::string("pictureLib/") + name}}};
  };
  const std::vector<PictureCopies> copies = {sized("cover.jpg"), sized("p1.jpg"), sized("p2.jpg"),
                                             sized("p4.jpg")};

  const WebDescriptionScripts split = MakeDescriptionScripts(description, copies, 2);
  // The description sits in the script as a quoted string, hence the escaped quotes. The page
  // count is the total of 5, not the 2 pages carried here.
  for (const char* early :
       {R"(title=\"P1\")", R"(title=\"P2\")", "backCover", "window.koviPageCount = 5;",
        "\"pictureLib/cover.jpg\":", "\"pictureLib/p2.jpg\":"})
    EXPECT_NE(split.info.find(early), std::string::npos) << early << "\n" << split.info;
  for (const char* later : {"P3", "P5", "p4.jpg"})
    EXPECT_EQ(split.info.find(later), std::string::npos) << later;
  // The brace directly before p4.jpg shows that no picture of the first script is listed ahead of
  // it.
  for (const char* later : {"window.koviMorePages = ", R"(title=\"P3\")", R"(title=\"P5\")",
                            "window.koviMorePictureSizes = {\"pictureLib/p4.jpg\":"})
    EXPECT_NE(split.pages.find(later), std::string::npos) << later << "\n" << split.pages;
  EXPECT_EQ(split.pages.find("P2"), std::string::npos);

  // Few enough pages, or pages that cannot be found: one script with everything, as it was.
  for (const std::string& whole : std::vector<std::string>{
           description, "<!DOCTYPE m><m><pages><page/><page/><page/></pages></m>"}) {
    // Five pages with a limit of 5 need no split. The other text has three pages and a limit of 1,
    // so its DOCTYPE is what prevents one.
    const WebDescriptionScripts one =
        MakeDescriptionScripts(whole, copies, whole == description ? 5 : 1);
    EXPECT_TRUE(one.pages.empty());
    EXPECT_EQ(one.info.find("koviPageCount"), std::string::npos);
    // The second text names no pictures, yet p4.jpg is expected: an undivided script carries the
    // copies it was given without filtering.
    EXPECT_NE(one.info.find("\"pictureLib/p4.jpg\":"), std::string::npos);
  }
}

}  // namespace
}  // namespace kovi::test
