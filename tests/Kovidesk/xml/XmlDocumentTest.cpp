#include <gtest/gtest.h>
#include <sys/mman.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Kovidesk/xml/XmlDocument.h"
#include "Kovidesk/xml/XmlDocumentInternals.h"

namespace kovi {
namespace {

using Internals = XmlDocumentInternals;

// The name of an element as written, read from the text at its slot.
std::string NameAt(const CXmlDocument& doc, int32_t slot) {
  const std::string& text = doc.GetText();
  size_t i =
      static_cast<size_t>(Internals::Slots(doc)[static_cast<size_t>(slot)].startTagBegin) + 1;
  const size_t end = text.find_first_of(" \t\r\n/>", i);
  return text.substr(i, end - i);
}

// The element tree as "root(child,child(grandchild))", walked with the navigation calls only.
std::string Outline(CXmlDocument& doc) {
  doc.ResetPosition();
  std::string out;
  if (!doc.FindNext()) return out;
  for (;;) {
    out += NameAt(doc, Internals::GetPosition(doc).currentSlot);
    EXPECT_TRUE(doc.EnterElement());
    if (doc.FindNext()) {
      out += '(';
      continue;
    }
    EXPECT_TRUE(doc.LeaveElement());
    for (;;) {
      if (doc.FindNext()) {
        out += ',';
        break;
      }
      if (!doc.LeaveElement()) return out;
      out += ')';
    }
  }
}

// After an edit the shifted slot table must equal the one a fresh parse of the edited text gives.
void ExpectSlotsMatchFreshParse(const CXmlDocument& edited) {
  CXmlDocument fresh(edited.GetCodePage());
  ASSERT_TRUE(fresh.Parse(edited.GetText())) << fresh.GetErrorText() << "\n" << edited.GetText();
  ASSERT_EQ(Internals::FreeSlot(fresh), Internals::FreeSlot(edited));
  const auto& a = Internals::Slots(edited);
  const auto& b = Internals::Slots(fresh);
  EXPECT_EQ(a[0].firstChild, b[0].firstChild);
  for (int32_t i = 1; i < Internals::FreeSlot(fresh); ++i) {
    SCOPED_TRACE("slot " + std::to_string(i));
    const XmlSlot& x = a[static_cast<size_t>(i)];
    const XmlSlot& y = b[static_cast<size_t>(i)];
    EXPECT_EQ(x.startTagBegin, y.startTagBegin);
    EXPECT_EQ(x.startTagEnd, y.startTagEnd);
    EXPECT_EQ(x.endTagBegin, y.endTagBegin);
    EXPECT_EQ(x.endTagEnd, y.endTagEnd);
    EXPECT_EQ(x.parent, y.parent);
    EXPECT_EQ(x.firstChild, y.firstChild);
    EXPECT_EQ(x.nextSibling, y.nextSibling);
  }
}

// Parses and stands on the root element.
void ParseToRoot(CXmlDocument& doc, std::string_view text) {
  ASSERT_TRUE(doc.Parse(text)) << doc.GetErrorText();
  ASSERT_TRUE(doc.FindNext());
}

// ---------------------------------------------------------------------------------------------
// Parsing

struct ParseCase {
  const char* text;
  bool ok;
  const char* error;  // expected error text when !ok
};

TEST(XmlParse, ResultsAndErrorTexts) {
  const ParseCase cases[] = {
      {"<a/>", true, ""},
      {"<a />", true, ""},
      {"<a></a>", true, ""},
      {"<a>x</a b=\"c\" >", true, ""},  // other tokens before the end tag's '>' are ignored
      {"<a>x</ a >", true, ""},
      {"<a>x</a\t>", true, ""},
      {"<a>x</a/>", true, ""},
      {"<a[1]>x</a>", true,
       ""},  // the end tag's name may stop where the start name goes on with '['
      {"<a/b>x</a>", true, ""},
      {"< a>x</a>", true, ""},
      {"<a/>junk <<< \"", true, ""},  // nothing after the root is looked at
      {"<a><b></b>", false, "Element tag not found"},
      {"just text", false, "Element tag not found"},
      {"<a></b>", false, "End tag does not correspond to a"},
      {"<param></params>", false, "End tag does not correspond to param"},
      {"<params></param>", false, "End tag does not correspond to params"},
      {"<Para></para>", false, "End tag does not correspond to Para"},
      {"<x:y-1 k=\"v\"></x:y>", false, "End tag does not correspond to x:y-1"},
      {"<a></>", false, "End tag does not correspond to a"},
      {"<a></a[>", false, "End tag does not correspond to a"},
      {"<ab></a>", false, "End tag does not correspond to ab"},
      {"<a></ab>", false, "End tag does not correspond to a"},
      {"<a></\"a\">", true, ""},  // a quoted name is not compared
      {"<a>x</a", false, "End tag not completed for element a"},
      {"<a>x</a b", false, "End tag not completed for element a"},
      {"<a>x</", false, "End tag not completed for element a"},
      {"<a", false, "End of tag not found"},
      {"<a b=\"1\"", false, "End of tag not found"},
      {"<   ", false, "Abrupt end within tag"},
      {"<a><", false, "Abrupt end within tag"},
      {"<\"a\">", false, "Tag starts with quote"},
      {"<a>< 'b'></a>", false, "Tag starts with quote"},
      {"<!-- open", false, "Invalid node"},
      {"<?xml version=\"1.0\"", false, "Invalid node"},
      {"<!", false, "Invalid node"},
      {"<a><![CDATA[ x</a>", false, "Invalid node"},
      {"<!DOCTYPE a [ <!ELEMENT a ANY> <a/>", false, "Invalid node"},
      {"<!DOCTYPE a \"unclosed><a/>", false, "Invalid node"},
      // White space between '<' and '!' or '?' is not markup that can be skipped.
      {"< !-- x --><a/>", false, "Invalid node"},
      {"<a>< ?pi?></a>", false, "Invalid node"},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.text);
    CXmlDocument doc;
    EXPECT_EQ(doc.Parse(c.text), c.ok);
    EXPECT_EQ(doc.GetErrorText(), c.error);
    EXPECT_EQ(doc.GetText(), c.text);  // the text is replaced also when the parse fails
    EXPECT_EQ(doc.FindNext(), c.ok);
  }
}

TEST(XmlParse, SilentFailuresKeepTheLastErrorText) {
  CXmlDocument doc;
  EXPECT_FALSE(doc.Parse("<a"));
  EXPECT_FALSE(doc.Parse("</a>"));  // first tag is an end tag
  EXPECT_FALSE(doc.Parse(""));
  EXPECT_FALSE(doc.Parse(static_cast<const char*>(nullptr)));
  EXPECT_EQ(doc.GetErrorText(), "End of tag not found");
  EXPECT_TRUE(doc.Parse("<a/>"));
  EXPECT_EQ(doc.GetErrorText(), "End of tag not found");  // not cleared by success
}

TEST(XmlParse, FailedParseLeavesNoElementOfTheEarlierText) {
  CXmlDocument doc;
  ParseToRoot(doc, "<a><b/></a>");
  for (const char* next : {"", "</a>", "<a><b>"}) {
    SCOPED_TRACE(next);
    EXPECT_FALSE(doc.Parse(next));
    EXPECT_FALSE(doc.FindNext());
    EXPECT_FALSE(doc.FindNextChild());
    EXPECT_EQ(doc.GetText(), next);
  }
}

TEST(XmlParse, SkipsDeclarationsCommentsCdataAndDoctypes) {
  struct Case {
    const char* text;
    const char* outline;
  };
  const Case cases[] = {
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<command><name>x</name></command>",
       "command(name)"},
      {"<!-- <b> & > --><a>x</a>", "a"},
      {"<a><!-- <c/> --><b>1</b><![CDATA[ <c> ]]><c>2</c></a>", "a(b,c)"},
      {"<a><?pi x > y?><b/></a>", "a(b)"},
      {"<!DOCTYPE a [ <!ENTITY gt2 \">\"> <!ELEMENT a ANY> ]><a>x</a>", "a"},
      {"<!DOCTYPE a[<!ELEMENT a ANY>]><a><b/></a>", "a(b)"},
      {"<!DOCTYPE html><a/>", "a"},
      {"<!-- one --><!-- two --><?pi?><a><b><c/></b><d/></a>", "a(b(c),d)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CXmlDocument doc;
    ASSERT_TRUE(doc.Parse(c.text)) << doc.GetErrorText();
    EXPECT_EQ(Outline(doc), c.outline);
  }

  // The typical command message: declaration, root, child content.
  CXmlDocument doc;
  ParseToRoot(doc, cases[0].text);
  ASSERT_TRUE(doc.EnterElement());
  ASSERT_TRUE(doc.FindNext("name"));
  EXPECT_EQ(doc.GetContent(), "x");
}

TEST(XmlParse, StartTagEndsAtTheFirstGreaterThanEvenInsideAValue) {
  CXmlDocument doc;
  ParseToRoot(doc, "<a v=\"x>y\">z</a>");
  EXPECT_EQ(doc.GetAttribute("v"), "x>y");
  EXPECT_EQ(doc.GetContent(), "y\">z");
  // Writing into that value would corrupt the markup: refused, nothing changes.
  EXPECT_FALSE(doc.SetAttribute("v", "1"));
  EXPECT_FALSE(doc.SetAttribute("w", "1"));
  EXPECT_EQ(doc.GetText(), "<a v=\"x>y\">z</a>");
}

TEST(XmlParse, DeepNestingNeedsNoCallStack) {
  // A million unclosed elements: fails cleanly rather than overflowing the stack.
  std::string open;
  for (int i = 0; i < 1000000; ++i) open += "<a>";
  CXmlDocument doc;
  EXPECT_FALSE(doc.Parse(open));
  EXPECT_EQ(doc.GetErrorText(), "Element tag not found");

  // Deep but complete: parses, walks to the bottom, and an edit there shifts every end tag above.
  const int depth = 100000;
  std::string text;
  for (int i = 0; i < depth; ++i) text += "<a>";
  text += "<b/>";
  for (int i = 0; i < depth; ++i) text += "</a>";
  ASSERT_TRUE(doc.Parse(text)) << doc.GetErrorText();
  ASSERT_TRUE(doc.FindNext());
  int levels = 1;
  while (doc.EnterElement() && doc.FindNext("a")) ++levels;
  EXPECT_EQ(levels, depth);
  ASSERT_TRUE(doc.FindNext("b"));
  ASSERT_TRUE(doc.SetAttribute("x", "1"));
  EXPECT_EQ(doc.GetText().size(), text.size() + 6);
  ExpectSlotsMatchFreshParse(doc);
}

TEST(XmlParse, RefusesTextsLongerThanPositionsReach) {
  // Address space only: the parser must refuse before reading a byte of it.
  const size_t size = CXmlDocument::kMaxTextLength + 1;
  void* block = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(block, MAP_FAILED);
  CXmlDocument doc;
  EXPECT_FALSE(doc.Parse(std::string_view(static_cast<const char*>(block), size)));
  EXPECT_EQ(doc.GetErrorText(), "Text too long: more than 2147483647 bytes");
  EXPECT_TRUE(doc.GetText().empty());
  EXPECT_FALSE(doc.FindNext());
  munmap(block, size);
}

TEST(XmlParse, SlotTableStartsBySizeGrowsByHalfAndIsReused) {
  CXmlDocument doc;
  EXPECT_EQ(Internals::Slots(doc).size(), 8u);
  std::string text = "<r>";
  for (int i = 0; i < 100; ++i) text += "<b/>";
  text += "</r>";  // 407 bytes: 14 slots at first, then 21, 31, 46, 69, 103 for 101 elements
  ASSERT_TRUE(doc.Parse(text));
  EXPECT_EQ(Internals::Slots(doc).size(), 103u);
  EXPECT_EQ(Internals::FreeSlot(doc), 102);
  ASSERT_TRUE(doc.Parse(std::string(640, ' ') + "<a/>"));
  EXPECT_EQ(Internals::Slots(doc).size(), 103u);
  EXPECT_EQ(Internals::FreeSlot(doc), 2);
  ASSERT_TRUE(doc.Parse(std::string(64 * 200, ' ') + "<a/>"));
  EXPECT_EQ(Internals::Slots(doc).size(), 208u);
}

TEST(XmlParse, SlotOutsideTheTableIsAProgrammingError) {
  CXmlDocument doc;
  ParseToRoot(doc, "<a b=\"1\"><c/></a>");
  Internals::SetPosition(doc, {0, 1000, 0, 1});
  EXPECT_THROW(doc.GetAttribute("b"), std::invalid_argument);
  EXPECT_THROW(doc.GetContent(), std::invalid_argument);
  EXPECT_THROW(doc.FindNext(), std::invalid_argument);
  EXPECT_THROW(doc.SetAttribute("b", "2"), std::invalid_argument);
  Internals::SetPosition(doc, {-1, 0, 0, 0});
  EXPECT_THROW(doc.FindNext(), std::invalid_argument);
}

// ---------------------------------------------------------------------------------------------
// Navigation

const char* const kCommand =
    "<command><name>onPicturePanelAddPic</name>"
    "<params><param name=\"a\" value=\"1\"/><param name=\"b\" value=\"2\"/><other/>"
    "<param name=\"c\" value=\"3\"/></params><paramsExtra/></command>";

TEST(XmlNavigate, FindNextMatchesWholeNamesAtTheCurrentLevel) {
  CXmlDocument doc;
  ParseToRoot(doc, "<r><params><param v=\"1\"/></params><param v=\"2\"/><param v=\"3\"/></r>");
  ASSERT_TRUE(doc.EnterElement());
  ASSERT_TRUE(doc.FindNext("param"));  // not "params"
  EXPECT_EQ(doc.GetAttribute("v"), "2");
  ASSERT_TRUE(doc.FindNext("param"));
  EXPECT_EQ(doc.GetAttribute("v"), "3");
  EXPECT_FALSE(doc.FindNext("param"));
  EXPECT_EQ(doc.GetAttribute("v"), "3");  // a failed search leaves the position

  doc.ResetPosition();
  ASSERT_TRUE(doc.FindNext());
  ASSERT_TRUE(doc.EnterElement());
  EXPECT_FALSE(doc.FindNext("par"));
  EXPECT_FALSE(doc.FindNext("paramsX"));
  // A given name that goes on with ' ', '=', '/' or '[' after an element's name still finds it.
  for (const char* name : {"params", "params x=1", "params=", "params/", "params[1]"}) {
    SCOPED_TRACE(name);
    doc.ResetPosition();
    ASSERT_TRUE(doc.FindNext());
    ASSERT_TRUE(doc.EnterElement());
    EXPECT_TRUE(doc.FindNext(name));
  }
}

TEST(XmlNavigate, ChildrenOfTheCurrentElement) {
  CXmlDocument doc;
  ASSERT_TRUE(doc.Parse(kCommand));
  // Without a current element the root is found first.
  ASSERT_TRUE(doc.FindNextChild("name"));
  EXPECT_EQ(doc.GetChildContent(), "onPicturePanelAddPic");
  EXPECT_EQ(doc.GetContent(), "");  // the current element is the root, which has children
  ASSERT_TRUE(doc.FindNextChild("params"));
  ASSERT_TRUE(doc.EnterElement());  // the child position becomes the current element
  EXPECT_EQ(doc.GetAttribute("name"), "");
  std::string seen;
  while (doc.FindNextChild("param"))
    seen += doc.GetChildAttribute("name") + doc.GetChildAttribute("value");
  EXPECT_EQ(seen, "a1b2c3");
  EXPECT_EQ(doc.GetChildAttribute("name"), "c");  // stays on the last one

  // Entering a child position and leaving again.
  ASSERT_TRUE(doc.EnterElement());
  EXPECT_EQ(doc.GetAttribute("value"), "3");
  ASSERT_TRUE(doc.LeaveElement());
  EXPECT_EQ(doc.GetChildAttribute("value"), "3");
  ASSERT_TRUE(doc.FindNext("paramsExtra"));
  ASSERT_TRUE(doc.LeaveElement());
  EXPECT_FALSE(doc.LeaveElement());
  EXPECT_FALSE(doc.FindNext());  // the root has no siblings
}

TEST(XmlNavigate, EnterAndLeaveAtTheEdges) {
  CXmlDocument doc;
  EXPECT_FALSE(doc.EnterElement());
  EXPECT_FALSE(doc.LeaveElement());
  ParseToRoot(doc, "<a><b x=\"1\"/></a>");
  ASSERT_TRUE(
      doc.EnterElement());  // without a child position: the next FindNext takes the first child
  EXPECT_FALSE(doc.EnterElement());
  EXPECT_EQ(doc.GetAttribute("x"), "");
  EXPECT_EQ(doc.GetContent(), "");
  ASSERT_TRUE(doc.FindNext());
  EXPECT_EQ(doc.GetAttribute("x"), "1");
  ASSERT_TRUE(doc.EnterElement());  // into an empty element
  EXPECT_FALSE(doc.FindNext());
  // No element at this level means no child either; the root is not taken for one.
  EXPECT_FALSE(doc.FindNextChild());
  EXPECT_EQ(doc.GetChildAttribute("x"), "");
  ASSERT_TRUE(doc.LeaveElement());
  EXPECT_EQ(doc.GetAttribute("x"), "1");
}

// ---------------------------------------------------------------------------------------------
// Attributes and content

TEST(XmlRead, Attributes) {
  struct Case {
    const char* element;
    const char* name;
    const char* value;
  };
  const Case cases[] = {
      {"<a b=\"1\" c='2'/>", "b", "1"},
      {"<a b=\"1\" c='2'/>", "c", "2"},
      {"<a b = \"x y\" />", "b", "x y"},
      {"<a b=\"\"/>", "b", ""},
      {"<a b=1/>", "b", ""},  // an unquoted value is never found
      {"<a names=\"n\" name=\"m\"/>", "name", "m"},
      {"<a names=\"n\" name=\"m\"/>", "names", "n"},
      {"<a names=\"n\"/>", "nam", ""},
      {"<a x=\"name\" name=\"v\"/>", "name", "v"},  // a quoted string is no attribute name
      {"<a b c=\"1\"/>", "b", ""},
      {"<a b c=\"1\"/>", "c", "1"},
      {"<a ? b=\"1\">x</a>", "b", ""},
      {"<a/ b=\"1\">x</a>", "b", ""},
      {"<a b=\"1\" b=\"2\"/>", "b", "1"},
      {"<a>x</a>", "a", ""},  // the element's own name is not an attribute
      {"<a v=\"a&lt;b&amp;&quot;c&apos;\"/>", "v", "a<b&\"c'"},
      {"<a v=\"&#39;&nbsp;\"/>", "v", "&#39;&nbsp;"},
      {"<a v=\"&amp;lt;\"/>", "v", "&lt;"},
      {"<a v=\"&lt\"/>", "v", "&lt"},
      {"<a v='&amp'/>", "v", "&amp"},
      {"<a v=\"&&gt;;\"/>", "v", "&>;"},
      {"<a v=\"line\nbreak\ttab\"/>", "v", "line\nbreak\ttab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.element) + " / " + c.name);
    CXmlDocument doc;
    ParseToRoot(doc, c.element);
    EXPECT_EQ(doc.GetAttribute(c.name), c.value);
  }
  CXmlDocument doc;
  ParseToRoot(doc, "<a b=\"1\"/>");
  EXPECT_EQ(doc.GetAttribute(nullptr), "");
  EXPECT_EQ(doc.GetAttribute(""), "");
}

TEST(XmlRead, Content) {
  struct Case {
    const char* element;
    const char* content;
  };
  const Case cases[] = {
      {"<a>  x y  </a>", "  x y  "},
      {"<a>\n\tline\n</a>", "\n\tline\n"},
      {"<a><![CDATA[<b>]]></a>", "<b>"},
      {"<a>  <![CDATA[a&amp;]]> tail</a>", "a&amp;"},
      {"<a><![CDATA[]]></a>", ""},
      {"<a>&lt;b&gt; &amp;amp; &#39; &unknown;</a>", "<b> &amp; &#39; &unknown;"},
      {"<a>x<!-- c --></a>", "x<!-- c -->"},
      {"<a/>", ""},
      {"<a />", ""},
      {"<a></a>", ""},
      {"<a><b/>text</a>", ""},
      {"<a>text<b/></a>", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    CXmlDocument doc;
    ParseToRoot(doc, c.element);
    EXPECT_EQ(doc.GetContent(), c.content);
  }
}

TEST(XmlRead, EscapeAndUnescapeAreInverse) {
  EXPECT_EQ(CXmlDocument::Escape("a<b&\"c'>"), "a&lt;b&amp;&quot;c&apos;&gt;");
  EXPECT_EQ(CXmlDocument::Escape("line\n\x01 plain"), "line\n\x01 plain");
  for (const char* value :
       {"", "a<b&\"c'", "&lt;", "&&&", "&amp;amp;", "x;y&z", "\xE4\xB8\xAD<\xE6\x96\x87>"}) {
    SCOPED_TRACE(value);
    EXPECT_EQ(CXmlDocument::Unescape(CXmlDocument::Escape(value)), value);
  }
}

// ---------------------------------------------------------------------------------------------
// Setting attributes

TEST(XmlEdit, SetAttributeWritesIntoTheStartTag) {
  struct Case {
    const char* text;
    const char* name;
    const char* value;
    const char* result;
  };
  const Case cases[] = {
      {"<a />", "b", "1", "<a  b=\"1\"/>"},
      {"<a/>", "b", "1", "<a b=\"1\"/>"},
      {"<a>x</a>", "b", "1", "<a b=\"1\">x</a>"},
      {"<a\n>x</a>", "b", "1", "<a\n b=\"1\">x</a>"},
      {"<a b='old' c=\"2\"/>", "b", "new", "<a b='new' c=\"2\"/>"},
      {"<a b=\"old\" c=\"2\"></a>", "c", "", "<a b=\"old\" c=\"\"></a>"},
      {"<a b=\"old\"/>", "b", "a<b&\"c'", "<a b=\"a&lt;b&amp;&quot;c&apos;\"/>"},
      {"<a b=1/>", "b", "2", "<a b=1 b=\"2\"/>"},  // the unquoted one is not found: a second one
      {"<a names=\"x\"/>", "name", "y", "<a names=\"x\" name=\"y\"/>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.name);
    CXmlDocument doc;
    ParseToRoot(doc, c.text);
    ASSERT_TRUE(doc.SetAttribute(c.name, c.value));
    EXPECT_EQ(doc.GetText(), c.result);
    ExpectSlotsMatchFreshParse(doc);
    if (std::string_view(c.text) != "<a b=1/>") {
      EXPECT_EQ(doc.GetAttribute(c.name), c.value);
    }
  }
}

TEST(XmlEdit, SetAttributeRefusals) {
  CXmlDocument doc;
  EXPECT_FALSE(doc.SetAttribute("b", "1"));  // no element
  ParseToRoot(doc, "<a><b/></a>");
  ASSERT_TRUE(doc.EnterElement());
  EXPECT_FALSE(doc.SetAttribute("b", "1"));  // no current element after entering
  // Names that would break the start tag or could not be found again.
  doc.ResetPosition();
  ASSERT_TRUE(doc.FindNext());
  for (const char* name :
       {static_cast<const char*>(nullptr), "", "a b", "a>", "x=y", "q\"", "q'", "a/"}) {
    SCOPED_TRACE(name ? name : "(null)");
    EXPECT_FALSE(doc.SetAttribute(name, "1"));
  }
  // Start tags whose attribute search ends before their '>' would hide an added attribute.
  for (const char* text : {"<a ? c>x</a>", "<a / c>x</a>", "<a/ >x</a>"}) {
    SCOPED_TRACE(text);
    ParseToRoot(doc, text);
    EXPECT_FALSE(doc.SetAttribute("b", "1"));
    EXPECT_EQ(doc.GetText(), text);
  }
}

TEST(XmlEdit, LaterElementsReadCorrectlyAfterAValueGrows) {
  const std::string text =
      "<root a=\"1\">\n"
      "  <first v=\"0123456789\">text1</first>\n"
      "  <second k=\"v\"><inner x=\"y\">deep</inner><after/></second>\n"
      "  <third>&lt;t&gt;</third>\n"
      "</root>\n<!-- trailing -->";
  CXmlDocument doc;
  ParseToRoot(doc, text);
  ASSERT_TRUE(doc.EnterElement());
  ASSERT_TRUE(doc.FindNext("first"));
  ASSERT_TRUE(doc.SetAttribute("v", "01234567890123456789"));  // ten bytes longer
  EXPECT_EQ(doc.GetText().size(), text.size() + 10);
  EXPECT_EQ(doc.GetAttribute("v"), "01234567890123456789");
  EXPECT_EQ(doc.GetContent(), "text1");
  ASSERT_TRUE(doc.FindNext("second"));
  EXPECT_EQ(doc.GetAttribute("k"), "v");
  ASSERT_TRUE(doc.FindNextChild("inner"));
  EXPECT_EQ(doc.GetChildContent(), "deep");
  EXPECT_EQ(doc.GetChildAttribute("x"), "y");
  ASSERT_TRUE(doc.FindNext("third"));
  EXPECT_EQ(doc.GetContent(), "<t>");
  ASSERT_TRUE(doc.LeaveElement());
  EXPECT_EQ(doc.GetAttribute("a"), "1");
  ExpectSlotsMatchFreshParse(doc);

  // Editing inside then shrinking moves the ancestors' end tags and the later siblings back.
  doc.ResetPosition();
  ASSERT_TRUE(doc.FindNextChild("second"));
  ASSERT_TRUE(doc.EnterElement());  // stands on "second"
  ASSERT_TRUE(doc.EnterElement());  // into it
  ASSERT_TRUE(doc.FindNext("inner"));
  ASSERT_TRUE(doc.SetAttribute("x", ""));
  ASSERT_TRUE(doc.SetAttribute("added", "<&>"));
  ExpectSlotsMatchFreshParse(doc);
  doc.ResetPosition();
  ASSERT_TRUE(doc.FindNext());
  ASSERT_TRUE(doc.SetAttribute("a", ""));
  ExpectSlotsMatchFreshParse(doc);
  EXPECT_EQ(
      doc.GetText(),
      "<root a=\"\">\n"
      "  <first v=\"01234567890123456789\">text1</first>\n"
      "  <second k=\"v\"><inner x=\"\" added=\"&lt;&amp;&gt;\">deep</inner><after/></second>\n"
      "  <third>&lt;t&gt;</third>\n"
      "</root>\n<!-- trailing -->");
}

TEST(XmlEdit, EveryElementEditedInTurnStaysConsistent) {
  const char* const texts[] = {
      kCommand,
      "<a><b><c><d/></c></b><e><f/><g>t</g></e></a>",
      "<a x='1'><!-- c --><b/><![CDATA[<z>]]><c y=\"2\">t</c><?p?></a>",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    CXmlDocument doc;
    ASSERT_TRUE(doc.Parse(text));
    const int32_t elements = Internals::FreeSlot(doc) - 1;
    for (int32_t slot = 1; slot <= elements; ++slot) {
      for (const char* value : {"a much longer value than before", ""}) {
        // Stand on the element by walking the tree in slot order (start-tag order).
        doc.ResetPosition();
        ASSERT_TRUE(doc.FindNext());
        for (int32_t k = 1; k < slot; ++k) {
          if (doc.EnterElement() && doc.FindNext()) continue;
          doc.LeaveElement();
          while (!doc.FindNext()) ASSERT_TRUE(doc.LeaveElement());
        }
        ASSERT_EQ(Internals::GetPosition(doc).currentSlot, slot);
        ASSERT_TRUE(doc.SetAttribute("y", value));
        EXPECT_EQ(doc.GetAttribute("y"), value);
        ExpectSlotsMatchFreshParse(doc);
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Copies

TEST(XmlCopy, CopiesNavigateAndEditIndependently) {
  CXmlDocument doc;
  ASSERT_TRUE(doc.Parse(kCommand));
  ASSERT_TRUE(doc.FindNextChild("params"));
  ASSERT_TRUE(doc.EnterElement());
  ASSERT_TRUE(doc.EnterElement());
  ASSERT_TRUE(doc.FindNext("param"));

  CXmlDocument copy(doc);  // a sub-reader standing where the original stands
  EXPECT_EQ(Internals::GetPosition(copy), Internals::GetPosition(doc));
  EXPECT_EQ(copy.GetAttribute("name"), "a");
  ASSERT_TRUE(copy.FindNext("param"));
  ASSERT_TRUE(copy.SetAttribute("name", "changed"));
  EXPECT_EQ(copy.GetAttribute("name"), "changed");
  EXPECT_EQ(doc.GetAttribute("name"), "a");
  ASSERT_TRUE(doc.FindNext("param"));
  EXPECT_EQ(doc.GetAttribute("name"), "b");
  EXPECT_EQ(doc.GetText(), kCommand);

  CXmlDocument failed;
  EXPECT_FALSE(failed.Parse("<a"));
  CXmlDocument failedCopy(failed);
  EXPECT_EQ(failedCopy.GetErrorText(), "");
  EXPECT_EQ(failedCopy.GetText(), "<a");

  CXmlDocument assigned(CodePage::Cp936);
  EXPECT_FALSE(assigned.Parse("</x>x"));
  assigned = doc;
  EXPECT_EQ(assigned.GetCodePage(), CodePage::Utf8);
  EXPECT_EQ(assigned.GetAttribute("name"), "b");
  ASSERT_TRUE(assigned.FindNext("param"));
  EXPECT_EQ(assigned.GetAttribute("name"), "c");
  EXPECT_EQ(doc.GetAttribute("name"), "b");
}

// ---------------------------------------------------------------------------------------------
// Code page 936: a trail byte may equal '\\', '[' or ']' and is never markup.

TEST(XmlCodePage936, TrailBytesAreNeverMarkup) {
  // "\xB1\x5C" and "\xB1\x5D" are characters whose trail bytes are '\\' and ']'.
  const std::string name = "\xB1\x5C";
  const std::string value = "\xB1\x5C\xB1\x5D\xB1\x5B";
  const std::string text =
      "<r><" + name + " v=\"" + value + "\">" + value + "</" + name + "><x/></r>";

  CXmlDocument gbk(CodePage::Cp936);
  ParseToRoot(gbk, text);
  ASSERT_TRUE(gbk.EnterElement());
  ASSERT_TRUE(gbk.FindNext(name.c_str()));
  EXPECT_EQ(gbk.GetAttribute("v"), value);
  EXPECT_EQ(gbk.GetContent(), value);

  // Read as UTF-8 the backslash ends the name, so the whole name is not found.
  CXmlDocument utf8;
  ParseToRoot(utf8, text);
  ASSERT_TRUE(utf8.EnterElement());
  EXPECT_FALSE(utf8.FindNext(name.c_str()));

  // A trail ']' before "]>" does not close a CDATA section in 936.
  const std::string cdata = "<a><![CDATA[x\xB1]]>y]]></a>";
  ParseToRoot(gbk, cdata);
  EXPECT_EQ(gbk.GetContent(), "x\xB1]]>y");
  ParseToRoot(utf8, cdata);
  EXPECT_EQ(utf8.GetContent(), "x\xB1");

  // A trail '[' inside a document type is no bracket.
  const std::string doctype = "<!DOCTYPE a \xB1[ x><a>y</a>";
  ParseToRoot(gbk, doctype);
  EXPECT_EQ(gbk.GetContent(), "y");
  EXPECT_FALSE(utf8.Parse(doctype));
  EXPECT_EQ(utf8.GetErrorText(), "Invalid node");

  // A lead byte swallows whatever follows it, also a '<' or a '/' (malformed, but no markup).
  ParseToRoot(gbk, "<a>\x81<b/></a>");
  EXPECT_EQ(gbk.GetContent(), "\x81<b/>");
  ParseToRoot(gbk, "<a \x81/>x</a>");
  EXPECT_EQ(gbk.GetContent(), "x");

  // A lead byte as the last byte counts alone: no scan runs past the end.
  EXPECT_FALSE(gbk.Parse("<a>\x81"));
  EXPECT_EQ(gbk.GetErrorText(), "Element tag not found");
  EXPECT_FALSE(gbk.Parse("<a v=\"\x81"));
  EXPECT_EQ(gbk.GetErrorText(), "End of tag not found");
}

TEST(XmlCodePage936, EscapingAndEditingKeepCharactersWhole) {
  EXPECT_EQ(CXmlDocument::Escape("\x81<\xB1\x5C&", CodePage::Cp936), "\x81<\xB1\x5C&amp;");
  EXPECT_EQ(CXmlDocument::Escape("\x81<", CodePage::Utf8), "\x81&lt;");
  EXPECT_EQ(CXmlDocument::Unescape("\x81&amp;", CodePage::Cp936), "\x81&amp;");
  EXPECT_EQ(CXmlDocument::Unescape("\x81&amp;", CodePage::Utf8), "\x81&");

  CXmlDocument doc(CodePage::Cp936);
  ParseToRoot(doc, "<a v=\"x\"><b/></a>");
  const std::string value = "\xB1\x5C\xB1\x5D<\">";
  ASSERT_TRUE(doc.SetAttribute("v", value));
  ASSERT_TRUE(doc.SetAttribute("\xB1\x5C", value));
  EXPECT_EQ(doc.GetAttribute("v"), value);
  EXPECT_EQ(doc.GetAttribute("\xB1\x5C"), value);
  ExpectSlotsMatchFreshParse(doc);
  // A value or name ending in a lead byte would swallow the quote or '=' after it.
  EXPECT_FALSE(doc.SetAttribute("v", "ok\x81"));
  EXPECT_FALSE(doc.SetAttribute("n\x81", "1"));
  EXPECT_EQ(doc.GetAttribute("v"), value);

  CXmlDocument utf8;
  ParseToRoot(utf8, "<a/>");
  EXPECT_TRUE(utf8.SetAttribute("v", "ok\xC3"));  // no such thing in UTF-8 scanning
  EXPECT_EQ(utf8.GetAttribute("v"), "ok\xC3");
}

}  // namespace
}  // namespace kovi
