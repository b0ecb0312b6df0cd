/*
 * Runs the PDF import end to end and checks what it leaves on disk. A test makes a PDF in a
 * temporary folder, from a named fixture or from objects written by hand, and passes it to
 * ImportPdf with a description, a resource folder and a description file. It then parses the
 * written description with pugixml and compares pages, elements, links and contents with what was
 * drawn, reading pictures back where they matter. The status is checked before the parse, since a
 * failed import leaves the earlier description in place. Failure and cancel tests rely on that:
 * the file must still hold its first text and the picture folder must be empty.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>

#include "Kovidesk/pdf/PdfImporter.h"
#include "PdfTestSupport.h"
#include "TempFolder.h"
#include "support/PdfFixture.h"

namespace fs = std::filesystem;
using namespace kovi;
using namespace kovi::test;

namespace {

// GoogleTest builds a new object for each test, so each starts with an empty picture folder, its
// own copy of the earlier description and an unused ui.
class PdfImportTest : public ::testing::Test {
 protected:
  // The slash in "res/" stays in resources.string(), so the import receives the folder with its
  // trailing separator. The folders are made before the description file, which lies in one of
  // them.
  PdfImportTest() : resources(temp.path() / "res/"), descriptionFile(resources / "koviInfo.xml") {
    fs::create_directories(resources / "pictureLib");
    WriteFile(descriptionFile, kEarlier);
  }

  // An empty description stands for a new magazine. The call takes the folders, the description
  // file and the ui from the fixture, so a second import in the same test works on what the first
  // one left, and a test can redirect the output by changing descriptionFile.
  PdfImportResult Import(const fs::path& pdf, const PdfImportOptions& options = {},
                         const std::string& description = "") {
    return ImportPdf(pdf.string(), options, description, resources.string(),
                     descriptionFile.string(), ui);
  }
  // What the import wrote into the description file.
  std::string Written() const {
    // Binary mode keeps the bytes as written, so the result can be compared with kEarlier exactly.
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(descriptionFile, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Directory order is unspecified, so callers use the number of files and not their positions.
  std::vector<fs::path> Library() const {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(resources / "pictureLib"))
      files.push_back(entry.path());
    return files;
  }
  // The PDF is made on the first request and reused within the test, so asking for the same name
  // twice gives the same file.
  fs::path Fixture(const std::string& name) {
    fs::path pdf = temp.path() / (name + ".pdf");
    if (!fs::exists(pdf)) {
      EXPECT_TRUE(WriteFixture(name, pdf)) << name;
    }
    return pdf;
  }
  fs::path Harbour() { return Fixture("harbour"); }

  // The spread fixture imported with its spreads split and every page inner: its four pages.
  void ImportSpreadsAllInner(pugi::xml_document& doc, std::vector<pugi::xml_node>& inner) {
    // The nodes put into inner are handles into doc, so the caller owns both and doc has to
    // outlive them.
    PdfImportOptions options;
    options.spreads = true;
    options.allInner = true;
    PdfImportResult result = Import(Fixture("spread"), options);
    // A failed ASSERT only returns from this helper, which is why it is void and why callers wrap
    // it in ASSERT_NO_FATAL_FAILURE; without that they would go on to index an empty vector.
    ASSERT_EQ(result.status, PdfImportStatus::Done) << result.message;
    ASSERT_TRUE(doc.load_string(Written().c_str()));
    for (pugi::xml_node p : doc.document_element().child("pages").children("page"))
      inner.push_back(p);
    ASSERT_EQ(inner.size(), 4u);
  }

  // The description file before an import: what a failed one leaves.
  static constexpr const char* kEarlier = "<magazine>earlier</magazine>";
  // Members are initialised in the order declared here: resources is built from temp, and
  // descriptionFile from resources, so these three must keep their order.
  TempFolder temp;
  fs::path resources;
  fs::path descriptionFile;
  ImportUi ui;
};

// Writes text as a file.
void Write(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A PDF of the given objects (numbered from 1, the first the catalogue), written out by hand with
// a correct cross-reference table.
std::string HandWrittenPdf(const std::vector<std::string>& objects) {
  std::string pdf = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  for (const std::string& body : objects) {
    // The offset is taken before the object is appended, so it points at the object's "N 0 obj"
    // line. Pushing first also makes offsets.size() the object's number: the first object gets
    // number 1 at offset 9, the length of the header line.
    offsets.push_back(pdf.size());
    pdf += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
  }
  size_t xref = pdf.size();
  // One more than the number of objects, because the table also has entry 0, the head of the free
  // list.
  const std::string size = std::to_string(objects.size() + 1);
  pdf += "xref\n0 " + size + "\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    char line[32];
    // A cross-reference entry must be exactly 20 bytes, since readers find entries by
    // multiplication. Offset 9 becomes "0000000009 00000 n ", and the space before the newline
    // makes up the length.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    pdf += line;
  }
  // The trailer names object 1 as the root, hence the rule that the catalogue comes first. The
  // number after startxref is the position saved before the table was appended.
  pdf += "trailer\n<< /Size " + size + " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) +
         "\n%%EOF\n";
  return pdf;
}

// A PDF whose page tree holds no page.
std::string EmptyPageTreePdf() {
  // The file is well formed apart from having nothing to show, so an import has to fail for the
  // lack of pages and not for damage.
  return HandWrittenPdf(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>"});
}

// One blank page (object 3) with the outline whose items are given (objects 5 on; object 4 is
// the outline's root and leads to the first item).
std::string OutlinedPdf(const std::vector<std::string>& items) {
  std::vector<std::string> objects{"<< /Type /Catalog /Pages 2 0 R /Outlines 4 0 R >>",
                                   "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 420] >>",
                                   "<< /Type /Outlines /First 5 0 R /Last 5 0 R >>"};
  // Objects are numbered by position, so items[i] becomes object 5 + i. References between items
  // have to be written with those numbers.
  objects.insert(objects.end(), items.begin(), items.end());
  return HandWrittenPdf(objects);
}

// Looks at direct children only and keeps document order. An element without the attribute reads
// as "" and is left out.
std::vector<pugi::xml_node> ElementsOf(const pugi::xml_node& page, const char* type) {
  std::vector<pugi::xml_node> out;
  for (pugi::xml_node e : page.children("element"))
    if (std::string(e.attribute("elementType").value()) == type) out.push_back(e);
  return out;
}

TEST_F(PdfImportTest, NewMagazineKeepsPagesWordsLinksOutlineAndTitle) {
  PdfImportResult result = Import(Harbour());
  ASSERT_EQ(result.status, PdfImportStatus::Done) << result.message;
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(Written().c_str()));
  EXPECT_STREQ(doc.document_element().attribute("title").value(), "Harbour Town");

  // First page the cover, last the back cover, the rest between.
  std::vector<pugi::xml_node> pages = ReadingOrder(doc);
  // Fatal, because front(), back() and the four-entry word arrays below depend on this count.
  ASSERT_EQ(pages.size(), 4u);
  EXPECT_STREQ(pages.front().name(), "coverPage");
  EXPECT_STREQ(pages.back().name(), "backCover");
  const char* latin[] = {"Harbour", "Lighthouse", "Boats", "Goodbye"};
  const char* chinese[] = {"港口故事", "灯塔", "渔船", "再见"};
  for (size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE(i);
    const HarbourColour& colour = HarbourColours()[i];
    // Colour parts run from 0 to 1; adding 0.5 before the cast rounds to the nearest of 0 to 255.
    int r = static_cast<int>(colour.r * 255 + 0.5), g = static_cast<int>(colour.g * 255 + 0.5),
        b = static_cast<int>(colour.b * 255 + 0.5);
    // The picture is twice the page, shows the page's colour, and is the page's background.
    std::string bg = pages[i].attribute("rightBg").value();
    // Both sides name the same picture. The attribute is spelled letfBg in the description, and
    // pugixml would return "" for any other spelling.
    EXPECT_EQ(bg, pages[i].attribute("letfBg").value());
    Picture picture = ReadPicture(LibraryFile(resources, bg));
    ASSERT_EQ(picture.width, 800);
    ASSERT_EQ(picture.height, 1120);
    // Positions are fractions of width and height. The two samples lie near opposite corners, so a
    // picture that covered just part of the page would show.
    EXPECT_TRUE(Near(picture.at(0.9, 0.95), r, g, b));
    EXPECT_TRUE(Near(picture.at(0.02, 0.02), r, g, b));
    // Skips the leading # and reads six hex digits: #1a33cc gives 26, 51 and 204 once shifted and
    // masked below.
    unsigned bgColour =
        static_cast<unsigned>(std::strtoul(pages[i].attribute("bgColor").value() + 1, nullptr, 16));
    EXPECT_TRUE(
        Near({int(bgColour >> 16), int((bgColour >> 8) & 255), int(bgColour & 255)}, r, g, b))
        << pages[i].attribute("bgColor").value();
    // The words are text, Chinese included, invisible over the picture.
    std::string words = PageWords(pages[i]);
    EXPECT_NE(words.find(latin[i]), std::string::npos) << words;
    EXPECT_NE(words.find(chinese[i]), std::string::npos) << words;
    for (pugi::xml_node e : ElementsOf(pages[i], "text"))
      EXPECT_STREQ(e.child("commonAttribute").attribute("opacity").value(), "0");
  }

  // The Latin word sits where it was drawn: (30, 60) baseline on a 300 x 420 page, 4/3 page
  // pixels per point.
  pugi::xml_node harbour = ElementsOf(pages[0], "text").front();
  ASSERT_STREQ(harbour.child_value("content"), "Harbour");
  pugi::xml_node box = harbour.child("commonAttribute");
  // The point (30, 60) times 4/3 is (40, 80). The box must start at about 40 and have the baseline
  // at 80 between its top and bottom. A height below 48, one and a half times the size of 32,
  // keeps it to a single line.
  EXPECT_NEAR(box.attribute("x").as_double(), 40, 4);
  EXPECT_LT(box.attribute("y").as_double(), 80);
  EXPECT_GT(box.attribute("y").as_double() + box.attribute("height").as_double(), 80);
  EXPECT_LT(box.attribute("height").as_double(), 48);
  EXPECT_NEAR(harbour.child("textAttribute").attribute("size").as_double(), 32, 1);

  // Links: to the third PDF page (the second inner page) and to the web.
  std::vector<pugi::xml_node> buttons = ElementsOf(pages[0], "button");
  ASSERT_EQ(buttons.size(), 2u);
  // Keyed by action so that the order of the buttons does not matter. Two buttons with the same
  // action would share one entry, and the check for both keys would fail.
  std::map<std::string, pugi::xml_node> byAction;
  for (pugi::xml_node b : buttons)
    byAction[b.child("buttonAttribute").attribute("action").value()] = b;
  // Checked before the lookups below, as operator[] would add an empty node for a missing action.
  ASSERT_TRUE(byAction.count("gotoPage") && byAction.count("openUrl"));
  // Inner pages count from 0 and leave out the cover: PDF page 2 is inner page 0, so PDF page 3 is
  // "1".
  EXPECT_STREQ(byAction["gotoPage"].child("buttonAttribute").attribute("page").value(), "1");
  EXPECT_STREQ(byAction["openUrl"].child("buttonAttribute").attribute("url").value(),
               "https://example.org/harbour");
  pugi::xml_node spot = byAction["gotoPage"].child("commonAttribute");
  EXPECT_STREQ(spot.attribute("name").value(), "");
  // In points the link is 120 x 30 at (30, 300); times 4/3 that gives 160 x 40 at (40, 400).
  EXPECT_NEAR(spot.attribute("x").as_double(), 40, 1);
  EXPECT_NEAR(spot.attribute("y").as_double(), 400, 1);
  EXPECT_NEAR(spot.attribute("width").as_double(), 160, 1);
  EXPECT_NEAR(spot.attribute("height").as_double(), 40, 1);

  // The outline is the contents.
  std::vector<std::pair<std::string, std::string>> items;
  for (pugi::xml_node item : doc.document_element().child("catalogue").children("item"))
    items.push_back({item.attribute("title").value(), item.attribute("page").value()});
  // The cover is named by its element and an inner page by its number, as in link targets.
  EXPECT_EQ(items, (std::vector<std::pair<std::string, std::string>>{{"Harbour cover", "coverPage"},
                                                                     {"Boats at sea", "1"}}));

  // One picture for each page, though two background attributes refer to it.
  EXPECT_EQ(Library().size(), 4u);
  EXPECT_EQ(result.pictures.size(), 4u);
  ASSERT_FALSE(ui.reports.empty());
  EXPECT_EQ(ui.reports.back(), (std::pair<uint64_t, uint64_t>{4, 4}));
}

// Two PDF pages go in after inner page 0. "first" stays at 0, the new pages become 1 and 2, and
// "second" moves from 1 to 3, so references to it have to grow by two while those to the cover
// stay.
TEST_F(PdfImportTest, InsertedAfterAPageShiftsWhatPointedBehindIt) {
  const std::string existing =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<magazine version=\"1\" title=\"Mine\" pageWidth=\"400\" pageHeight=\"560\">\n"
      "  <!-- kept -->\n"
      "  <coverPage letfBg=\"\" rightBg=\"pictureLib\\own.jpg\" musicBg=\"\"/>\n"
      "  <pages>\n"
      "    <page letfBg=\"\" rightBg=\"\" musicBg=\"\" title=\"first\">\n"
      "      <element elementType=\"button\"><commonAttribute id=\"pdf1\" name=\"\"/>"
      "<buttonAttribute action=\"gotoPage\" page=\"1\" url=\"\" sound=\"\"/></element>\n"
      "    </page>\n"
      "    <?koviPage 0?>\n"
      "    <page letfBg=\"\" rightBg=\"\" musicBg=\"\" title=\"second\"/>\n"
      "  </pages>\n"
      "  <backCover letfBg=\"\" rightBg=\"\" musicBg=\"\"/>\n"
      "  <catalogue><item title=\"Second\" page=\"1\"/><item title=\"Front\" "
      "page=\"coverPage\"/></catalogue>\n"
      "</magazine>\n";
  PdfImportOptions options;
  options.placement = PdfPlacement::AfterPage;
  // The magazine's inner pages count from 0, so this is the page titled "first"; the PDF's own
  // range below counts from 1 and picks the Lighthouse and Boats pages.
  options.afterPage = "0";
  options.firstPage = 2;
  options.lastPage = 3;
  PdfImportResult result = Import(Harbour(), options, existing);
  ASSERT_EQ(result.status, PdfImportStatus::Done) << result.message;
  // Searched in the raw text, because pugixml's default parse drops comments and processing
  // instructions.
  EXPECT_NE(Written().find("<!-- kept -->"), std::string::npos);
  // An instruction the description brought along stays as it was, whatever it looks like.
  EXPECT_NE(Written().find("<?koviPage 0?>"), std::string::npos);
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(Written().c_str()));
  pugi::xml_node root = doc.document_element();
  EXPECT_STREQ(root.attribute("title").value(), "Mine");  // the author's title stays
  EXPECT_STREQ(root.child("coverPage").attribute("rightBg").value(), "pictureLib\\own.jpg");

  std::vector<std::string> order;
  // Joins title and words, so "first|" also shows that the old page gained no text.
  for (pugi::xml_node p : root.child("pages").children("page"))
    order.push_back(p.attribute("title").value() + std::string("|") + PageWords(p));
  ASSERT_EQ(order.size(), 4u);
  EXPECT_EQ(order[0], "first|");
  EXPECT_NE(order[1].find("Lighthouse"), std::string::npos);
  EXPECT_NE(order[2].find("Boats"), std::string::npos);
  EXPECT_EQ(order[3], "second|");
  // The old button and contents entry follow "second" to its new place; new ids do not clash.
  pugi::xml_node oldButton = root.child("pages").child("page").child("element");
  EXPECT_STREQ(oldButton.child("buttonAttribute").attribute("page").value(), "3");
  std::vector<std::pair<std::string, std::string>> items;
  for (pugi::xml_node item : root.child("catalogue").children("item"))
    items.push_back({item.attribute("title").value(), item.attribute("page").value()});
  // Old entries come first with their targets adjusted, then the new ones. "Boats at sea" points
  // to PDF page 3, now inner page 2; "Harbour cover" is absent because its page was not in the
  // range.
  EXPECT_EQ(items, (std::vector<std::pair<std::string, std::string>>{
                       {"Second", "3"}, {"Front", "coverPage"}, {"Boats at sea", "2"}}));
  // Covers old and new elements together, including the existing pdf1; insert reports false for an
  // id already seen.
  std::set<std::string> ids;
  for (pugi::xpath_node n : doc.select_nodes("//commonAttribute[@id]"))
    EXPECT_TRUE(ids.insert(n.node().attribute("id").value()).second)
        << n.node().attribute("id").value();
}

TEST_F(PdfImportTest, SpreadsAreSplitAndEveryPageCanStayInner) {
  pugi::xml_document doc;
  std::vector<pugi::xml_node> inner;
  ASSERT_NO_FATAL_FAILURE(ImportSpreadsAllInner(doc, inner));
  // With every page inner, even the first PDF page leaves the cover without a picture.
  EXPECT_STREQ(doc.document_element().child("coverPage").attribute("rightBg").value(), "");
  std::vector<std::string> words;
  for (pugi::xml_node p : inner) words.push_back(PageWords(p));
  // The left half precedes the right, and each half carries just its own word. PageWords ends a
  // word with a space.
  EXPECT_EQ(words, (std::vector<std::string>{"Front ", "Leftside ", "Rightside ", "Back "}));
  // The right half's word stands at the left of its own page.
  pugi::xml_node right = inner[2].child("element").child("commonAttribute");
  // The fold is at 300 points. A word at 330 is 30 points into the right half, which is 40 page
  // pixels; without subtracting the fold it would land at 440.
  EXPECT_NEAR(right.attribute("x").as_double(), 40, 4);
  Picture half = ReadPicture(LibraryFile(resources, inner[2].attribute("rightBg").value()));
  EXPECT_TRUE(Near(half.at(0.5, 0.9), 26, 51, 204));
}

TEST_F(PdfImportTest, VerticalChineseColumnIsOneVerticalRun) {
  PdfImportOptions options;
  options.allInner = true;
  PdfImportResult result = Import(Fixture("vertical"), options);
  ASSERT_EQ(result.status, PdfImportStatus::Done) << result.message;
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(Written().c_str()));
  pugi::xml_node text = doc.document_element().child("pages").child("page").child("element");
  // The whole string in the first element shows that the characters were joined into one run and
  // not left as one element each.
  EXPECT_STREQ(text.child_value("content"), "竖排文字");
  EXPECT_STREQ(text.child("textAttribute").attribute("vertical").value(), "1");
  // Four characters stacked in a column are about four times as tall as wide; asking for more than
  // three leaves room for font metrics.
  EXPECT_GT(text.child("commonAttribute").attribute("height").as_double(),
            3 * text.child("commonAttribute").attribute("width").as_double());
}

TEST_F(PdfImportTest, WordsAreReadAsTheLayoutShowsThem) {
  PdfImportOptions options;
  options.allInner = true;
  PdfImportResult result = Import(Fixture("reading"), options);
  ASSERT_EQ(result.status, PdfImportStatus::Done) << result.message;
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(Written().c_str()));
  std::vector<pugi::xml_node> pages;
  for (pugi::xml_node p : doc.document_element().child("pages").children("page"))
    pages.push_back(p);
  // Each reading case has its own page in the same order, so the index below serves both lists.
  ASSERT_EQ(pages.size(), ReadingCases().size());
  for (size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE(ReadingCases()[i].name);
    std::vector<std::string> texts;
    for (pugi::xml_node e : ElementsOf(pages[i], "text")) texts.push_back(e.child_value("content"));
    // Compares the complete lists, so a run split, merged or out of order fails.
    EXPECT_EQ(texts, ReadingCases()[i].texts);
  }
}

TEST_F(PdfImportTest, VerticalColumnsAreReadTopToBottomRightToLeft) {
  PdfImportOptions options;
  options.allInner = true;
  PdfImportResult result = Import(Fixture("columns"), options);
  ASSERT_EQ(result.status, PdfImportStatus::Done) << result.message;
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(Written().c_str()));
  std::vector<pugi::xml_node> texts =
      ElementsOf(doc.document_element().child("pages").child("page"), "text");
  // Each column one vertical element, in reading order: together they are the text.
  std::string read;
  // Larger than any page coordinate, so the first column passes; from then on each column must lie
  // strictly to the left of the one before.
  double previousX = 1e9;
  for (pugi::xml_node e : texts) {
    read += e.child_value("content");
    EXPECT_STREQ(e.child("textAttribute").attribute("vertical").value(), "1")
        << e.child_value("content");
    double x = e.child("commonAttribute").attribute("x").as_double();
    EXPECT_LT(x, previousX);
    previousX = x;
  }
  EXPECT_EQ(texts.size(), 3u);
  EXPECT_EQ(read, VerticalColumnsText());
}

TEST_F(PdfImportTest, FaultsOfTheDocumentAreNamedOrMended) {
  // Items that lead back into each other: each is a child of the other.
  const std::string looping = OutlinedPdf(
      {"<< /Title (One) /Parent 4 0 R /Next 6 0 R /First 6 0 R /Last 6 0 R /Dest [3 0 R /Fit] >>",
       "<< /Title (Two) /Parent 4 0 R /Prev 5 0 R /First 5 0 R /Last 5 0 R /Dest [3 0 R /Fit] >>"});
  std::vector<std::string> chain;
  // Item i is object 5 + i and the child of the one before. The first is object 5 with parent 4
  // and child 6; the last is object 5004 with parent 5003 and no child. A reader that recursed
  // once per level would need 5,000 nested calls.
  const int depth = 5000;
  for (int i = 0; i < depth; ++i) {
    int self = 5 + i;
    std::string child = i + 1 < depth ? " /First " + std::to_string(self + 1) + " 0 R /Last " +
                                            std::to_string(self + 1) + " 0 R"
                                      : "";
    chain.push_back("<< /Title (Level " + std::to_string(i + 1) + ") /Parent " +
                    std::to_string(i == 0 ? 4 : self - 1) + " 0 R" + child +
                    " /Dest [3 0 R /Fit] >>");
  }
  // More entries than are read: the rest is left out, and said.
  std::vector<std::string> many;
  // One more than the 20,000 entries expected back. These are siblings joined by Prev and Next:
  // the first has no Prev and the last, object 20005, has no Next.
  const int entries = 20001;
  for (int i = 0; i < entries; ++i) {
    int self = 5 + i;
    std::string links = (i > 0 ? " /Prev " + std::to_string(self - 1) + " 0 R" : "") +
                        (i + 1 < entries ? " /Next " + std::to_string(self + 1) + " 0 R" : "");
    many.push_back("<< /Title (Entry " + std::to_string(i + 1) + ") /Parent 4 0 R" + links +
                   " /Dest [3 0 R /Fit] >>");
  }
  struct Case {
    const char* name;
    std::string pdf;  // empty: the harbour magazine
    // The pair 1 and 0 takes the whole document, as a last page of 0 means up to the end.
    int firstPage = 1, lastPage = 0;
    PdfImportStatus status;
    size_t contents;   // Done: entries of the contents
    const char* says;  // in the notice (Done) or the message (Failed); "" for none
  };
  // The range from 3 to 99 leaves PDF page 3 onwards, so of the two harbour entries just "Boats at
  // sea" remains and the expected count is 1.
  const std::vector<Case> cases{
      {"a looping outline, read once", looping, 1, 0, PdfImportStatus::Done, 2, ""},
      {"an outline 5,000 deep, kept whole", OutlinedPdf(chain), 1, 0, PdfImportStatus::Done, 5000,
       ""},
      {"an outline longer than is read", OutlinedPdf(many), 1, 0, PdfImportStatus::Done, 20000,
       "目录太长"},
      {"a range beyond the end: the pages there are imported", "", 3, 99, PdfImportStatus::Done, 1,
       "只有4页"},
      {"a page tree that leads back into itself",
       HandWrittenPdf(
           {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [2 0 R] /Count 1 >>"}),
       1, 0, PdfImportStatus::Failed, 0, "损坏"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path pdf = Harbour();
    if (!c.pdf.empty()) {
      pdf = temp.path() / "fault.pdf";
      Write(pdf, c.pdf);
    }
    PdfImportOptions options;
    options.firstPage = c.firstPage;
    options.lastPage = c.lastPage;
    PdfImportResult result = Import(pdf, options);
    ASSERT_EQ(result.status, c.status) << result.message;
    // Message and notices are joined so that a case need not say where its text appears. A case
    // with an empty expectation requires both to be empty, which shows the document was taken
    // without complaint.
    std::string said = result.message;
    for (const std::string& notice : result.notices) said += notice;
    if (*c.says)
      EXPECT_NE(said.find(c.says), std::string::npos) << said;
    else
      EXPECT_EQ(said, "");
    // A failed import writes no contents, so there is nothing to count.
    if (c.status != PdfImportStatus::Done) continue;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(Written().c_str()));
    std::set<std::string> titles;
    size_t entries = 0;
    for (pugi::xml_node item : doc.document_element().child("catalogue").children("item")) {
      ++entries;
      // Titles within a PDF are distinct, so an outline item read twice through a loop is caught
      // here by name as well as by the count.
      EXPECT_TRUE(titles.insert(item.attribute("title").value()).second)
          << item.attribute("title").value();
    }
    EXPECT_EQ(entries, c.contents);
  }
}

TEST_F(PdfImportTest, ALinkAcrossTheFoldOfASpreadIsKeptOnBothHalves) {
  pugi::xml_document doc;
  std::vector<pugi::xml_node> inner;
  ASSERT_NO_FATAL_FAILURE(ImportSpreadsAllInner(doc, inner));
  // The link runs from 250 to 350 points on the 600-point spread; each half keeps its part, on
  // its page, and goes to the last page.
  for (size_t half : {1u, 2u}) {
    SCOPED_TRACE(half);
    std::vector<pugi::xml_node> buttons = ElementsOf(inner[half], "button");
    // Exactly one button for each half: the link is neither dropped at the fold nor kept twice on
    // one side.
    ASSERT_EQ(buttons.size(), 1u);
    pugi::xml_node box = buttons[0].child("commonAttribute");
    double x = box.attribute("x").as_double(), width = box.attribute("width").as_double();
    EXPECT_NEAR(width, 50 * 400.0 / 300, 1);
    // On the left half the link starts at 250 points, or 333.3 pixels, and with its 66.7 of width
    // ends at the right edge, 400. On the right half it starts at 0.
    EXPECT_NEAR(half == 1 ? x + width : x, half == 1 ? 400 : 0, 1);
    EXPECT_STREQ(buttons[0].child("buttonAttribute").attribute("page").value(), "3");
  }
}

TEST_F(PdfImportTest, ANewMagazineTakesTheShapeOfTheDocumentsPages) {
  fs::path slides = Fixture("slides");
  PdfImportResult made = Import(slides);
  ASSERT_EQ(made.status, PdfImportStatus::Done) << made.message;
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(Written().c_str()));
  const double width = doc.document_element().attribute("pageWidth").as_double();
  const double height = doc.document_element().attribute("pageHeight").as_double();
  EXPECT_NEAR(width / height, 16.0 / 9, 0.01);
  // The new shape keeps the area of a 400 x 560 page, within one percent: for 16:9 that is about
  // 631 x 355.
  EXPECT_NEAR(width * height, 400 * 560, 400 * 560 * 0.01);
  // The slide fills its page: the picture has the page's shape and the slide's colour at its edges.
  for (pugi::xml_node page : ReadingOrder(doc)) {
    Picture picture = ReadPicture(LibraryFile(resources, page.attribute("rightBg").value()));
    EXPECT_NEAR(static_cast<double>(picture.width) / picture.height, 16.0 / 9, 0.01);
    // Sampled close to the top edge, where a slide fitted into a page of another shape would leave
    // an empty band.
    EXPECT_TRUE(Near(picture.at(0.5, 0.02), 26, 51, 204));
  }

  // Added to a magazine that has its size, the slides keep it.
  const std::string existing =
      "<magazine version=\"1\" title=\"\" pageWidth=\"400\" pageHeight=\"560\"><pages/></magazine>";
  PdfImportOptions after;
  after.placement = PdfPlacement::AfterPage;
  PdfImportResult added = Import(slides, after, existing);
  ASSERT_EQ(added.status, PdfImportStatus::Done) << added.message;
  // Loading again replaces the first description, so nodes taken from doc before this line are no
  // longer valid.
  ASSERT_TRUE(doc.load_string(Written().c_str()));
  // Compared as text: the size must come through unchanged, not merely equal in value.
  EXPECT_STREQ(doc.document_element().attribute("pageWidth").value(), "400");
  EXPECT_STREQ(doc.document_element().attribute("pageHeight").value(), "560");
}

TEST_F(PdfImportTest, ALongDocumentKeepsEveryPagesWordsAndLinksWithOneWorker) {
  PdfImportOptions options;
  options.allInner = true;
  // Calls ImportPdf directly because Import does not pass the last argument, whose first value
  // asks for one worker.
  PdfImportResult result = ImportPdf(Fixture("long").string(), options, "", resources.string(),
                                     descriptionFile.string(), ui, {1, true});
  ASSERT_EQ(result.status, PdfImportStatus::Done) << result.message;
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(Written().c_str()));
  std::vector<pugi::xml_node> pages;
  for (pugi::xml_node p : doc.document_element().child("pages").children("page"))
    pages.push_back(p);
  ASSERT_EQ(pages.size(), 70u);
  for (size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE(i);
    std::vector<pugi::xml_node> texts = ElementsOf(pages[i], "text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(std::string(texts[0].child("content").text().get()), "Page" + std::to_string(i + 1));
    std::vector<pugi::xml_node> buttons = ElementsOf(pages[i], "button");
    ASSERT_EQ(buttons.size(), 1u);
    // Each page links to the next, counted from 0: page 0 leads to "1", and the last, 69, wraps
    // round to "0" because 70 % 70 is 0.
    EXPECT_EQ(std::string(buttons[0].child("buttonAttribute").attribute("page").value()),
              std::to_string((i + 1) % pages.size()));
  }
}

TEST_F(PdfImportTest, CancelRemovesEveryPictureWritten) {
  // Set before the import, which is given this ui and is expected to stop part of the way through.
  ui.cancelAfter = 1;
  PdfImportResult result = ImportPdf(Harbour().string(), {}, "", resources.string(),
                                     descriptionFile.string(), ui, {1, true});
  EXPECT_EQ(result.status, PdfImportStatus::Cancelled);
  // A cancelled import must leave no trace: the description keeps its earlier text and the
  // pictures already written are gone.
  EXPECT_EQ(Written(), kEarlier);
  EXPECT_TRUE(Library().empty());
}

TEST_F(PdfImportTest, BadDocumentsAreRefusedWithAReasonAndNothingWritten) {
  fs::path harbour = Harbour();
  fs::path encrypted = temp.path() / "locked.pdf";
  // cairo leaves a free object number in its cross-reference table, which qpdf warns about.
  ASSERT_EQ(std::system(("qpdf --warning-exit-0 --encrypt open sesame 256 -- '" + harbour.string() +
                         "' '" + encrypted.string() + "' >/dev/null 2>&1")
                            .c_str()),
            0)
      << "qpdf (scripts/install-deps.sh) makes the encrypted fixture";
  std::string head;
  {
    std::ifstream in(harbour, std::ios::binary);
    head.assign(std::istreambuf_iterator<char>(in), {});
  }
  struct Case {
    const char* name;
    std::string content;  // empty with a path below: the file as is
    fs::path path;
    std::string password;
    PdfOpenError error;
    const char* says;
  };
  // A case with a path uses that file, and one without gets a file holding its content. So "empty
  // file" is written with zero bytes, while "missing" names a path that is not created.
  const std::vector<Case> cases{
      {"not a PDF", "PK\x03\x04 this is a zip, not a PDF", {}, "", PdfOpenError::NotPdf, "不是PDF"},
      {"empty file", "", {}, "", PdfOpenError::NotPdf, "不是PDF"},
      {"damaged",
       "%PDF-1.5\n1 0 obj << /Type /Catalog garbage",
       {},
       "",
       PdfOpenError::Damaged,
       "损坏"},
      {"no pages", EmptyPageTreePdf(), {}, "", PdfOpenError::NoPages, "没有页面"},
      {"missing", "", temp.path() / "nowhere.pdf", "", PdfOpenError::Unreadable, "无法读取"},
      {"encrypted, no password", "", encrypted, "", PdfOpenError::NeedsPassword, "密码"},
      {"encrypted, wrong password", "", encrypted, "guess", PdfOpenError::WrongPassword,
       "密码不正确"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path path = c.path;
    if (path.empty()) {
      // Named after the case, so the check that the message contains the file name looks for a
      // different name each time.
      path = temp.path() / (std::string(c.name) + ".pdf");
      Write(path, c.content);
    }
    PdfImportOptions options;
    options.password = c.password;
    // The description is well formed, so the refusal has to come from the PDF.
    PdfImportResult result = Import(path, options, "<magazine/>");
    EXPECT_EQ(result.status, PdfImportStatus::Failed);
    EXPECT_EQ(result.openError, c.error);
    EXPECT_NE(result.message.find(c.says), std::string::npos) << result.message;
    EXPECT_NE(result.message.find(path.filename().string()), std::string::npos) << result.message;
    EXPECT_EQ(Written(), kEarlier);
    EXPECT_TRUE(Library().empty());
  }

  // A page range outside the document, and a description that is no description.
  PdfImportOptions outside;
  // The document has four pages, so a range from 7 holds none and is refused with the page count.
  // A range that merely runs past the end is cut short instead.
  outside.firstPage = 7;
  EXPECT_NE(Import(harbour, outside).message.find("共4页"), std::string::npos);
  // The PDF is good and the description has unclosed tags, so this time the description is what
  // fails.
  PdfImportResult unreadable = Import(harbour, {}, "<magazine><pages>");
  EXPECT_EQ(unreadable.status, PdfImportStatus::Failed);
  EXPECT_EQ(Written(), kEarlier);
  EXPECT_TRUE(Library().empty());

  // A description file that cannot be written: the import fails naming it, and takes its pictures
  // back.
  const fs::path kept = descriptionFile;
  // The folder "gone" does not exist, so the file cannot be opened for writing. Import reads this
  // member on each call, which is how the new path reaches it.
  descriptionFile = temp.path() / "gone" / "koviInfo.xml";
  PdfImportResult unwritable = Import(harbour);
  EXPECT_EQ(unwritable.status, PdfImportStatus::Failed);
  EXPECT_NE(unwritable.message.find(descriptionFile.string()), std::string::npos)
      << unwritable.message;
  EXPECT_TRUE(Library().empty());
  // Put back so that the last import below has a place to write.
  descriptionFile = kept;

  // The right password opens it.
  PdfImportOptions right;
  // This is the owner password, the second one given to qpdf. Success here shows that the earlier
  // refusals came from the password and not from a broken file.
  right.password = "sesame";
  EXPECT_EQ(Import(encrypted, right).status, PdfImportStatus::Done);
}

}  // namespace
