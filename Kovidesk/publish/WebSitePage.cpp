/*
 * Turns a description into the text of the site's page and into a script. ReadMagazineTexts walks
 * one parsed document and collects the title, the language and the words of the pages; FillWebPage
 * puts these into the template by replacing its markers. The walk shares a single document
 * position, so ReadPage has to leave as many elements as it entered before the next page is
 * visited. Texts stay plain while they are collected and are escaped for HTML only when they are
 * put into the page.
 */
#include "Kovidesk/publish/WebSitePage.h"

#include <cstdio>
#include <initializer_list>

#include "Kovidesk/project/DescriptionPages.h"
#include "Kovidesk/publish/MagazineLanguage.h"
#include "Kovidesk/xml/XmlDocument.h"
#include "moviehost/HtmlText.h"
#include "moviehost/JsonString.h"
#include "moviehost/WebPlayerPolicy.h"
#include "protocol/MakerProtocol.h"

namespace kovi {

namespace {

// The words of the page the document stands on: its title, its text elements and the texts of the
// page templates it holds. The walk enters and leaves elements of the one document (a copy per
// page would copy the whole description each time) and leaves it on the page.
WebPageTexts ReadPage(CXmlDocument& doc, std::string address) {
  // The title is an attribute of the page element, so it is read before the walk enters that
  // element.
  WebPageTexts page{std::move(address), doc.GetAttribute(desc::attribute::kTitle), {}};
  // A text of nothing but blanks and line ends is dropped, as it would make an empty paragraph.
  auto keep = [&page](std::string text) {
    if (text.find_first_not_of(" \t\r\n") != std::string::npos)
      page.texts.push_back(std::move(text));
  };
  // Enters the named children one after the other; returns how many levels it went down.
  auto enter = [&doc](std::initializer_list<const char*> path) {
    // Stops at the first name that is missing; the depth reached is what the caller must hand to
    // leave.
    int depth = 0;
    for (const char* name : path) {
      if (!doc.FindNext(name) || !doc.EnterElement()) break;
      ++depth;
    }
    return depth;
  };
  auto leave = [&doc](int depth) {
    while (depth-- > 0) doc.LeaveElement();
  };
  if (!doc.EnterElement()) return page;
  while (doc.FindNext(desc::element::kElement)) {
    const std::string type = doc.GetAttribute(desc::attribute::kElementType);
    if (type != desc::elementtype::kText && type != desc::elementtype::kPageTemplate) continue;
    if (!doc.EnterElement()) continue;
    if (type == desc::elementtype::kText) {
      if (doc.FindNext(desc::element::kContent)) keep(doc.GetContent());
    } else if (int depth = enter({desc::element::kTemplateValue, desc::element::kTemplateData,
                                  desc::element::kElements});
               depth == 3) {
      while (doc.FindNext(desc::element::kElement)) {
        if (doc.GetAttribute(desc::attribute::kElementType) != "2" || !doc.EnterElement()) continue;
        if (doc.FindNext(desc::element::kTextData)) keep(doc.GetContent());
        doc.LeaveElement();
      }
      leave(depth);
    } else {
      // A template that lacks one of the three levels has no texts to read, but the levels that
      // were entered must still be left.
      leave(depth);
    }
    // Back to the element itself, so that the search above goes on with its next sibling.
    doc.LeaveElement();
  }
  doc.LeaveElement();
  return page;
}

// At most `limit` bytes of UTF-8 text, cut before a character and not inside one.
std::string Shortened(const std::string& text, size_t limit) {
  // A text that fits is returned unchanged, without the ellipsis.
  if (text.size() <= limit) return text;
  // Steps back over UTF-8 continuation bytes (10xxxxxx). With a limit of 200 and a three-byte
  // character at 199 to 201, the byte at 200 is a continuation, so the cut moves to 199 and the
  // character is dropped whole.
  size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut) + "…";
}

// A run of blanks is remembered and written as one space when the next character comes, so none is
// left at either end: " a \n b " becomes "a b".
std::string OneLine(const std::string& text) {
  std::string line;
  bool blank = false;
  for (char c : text) {
    const bool space = c == ' ' || c == '\t' || c == '\r' || c == '\n';
    if (space) {
      blank = !line.empty();
      continue;
    }
    if (blank) line += ' ';
    blank = false;
    line += c;
  }
  return line;
}

// The cover and the back cover are headed by words, the other pages by their number; a title
// follows after a dot.
std::string PageHeading(const WebPageTexts& page) {
  const std::string number = page.address == "cover"  ? "封面"
                             : page.address == "back" ? "封底"
                                                      : page.address;
  return page.title.empty() ? number : number + " · " + page.title;
}

// Each page a section that the address "#p=..." reaches even without scripts.
std::string PageSections(const MagazineTexts& texts) {
  std::string html;
  for (const WebPageTexts& page : texts.pages) {
    // Needs no escaping: ReadMagazineTexts makes the address "cover", "back" or a number.
    const std::string address = "p=" + page.address;
    html += "<section id=\"" + address + "\">\n<h2><a href=\"#" + address + "\">" +
            HtmlEscape(PageHeading(page)) + "</a></h2>\n";
    for (const std::string& text : page.texts) {
      // Escaped before the line breaks are put in, or the added tags would be escaped as well.
      std::string paragraph = HtmlEscape(text);
      for (size_t at = paragraph.find('\n'); at != std::string::npos;
           at = paragraph.find('\n', at + 5))
        paragraph.replace(at, 1, "<br>");
      html += "<p>" + paragraph + "</p>\n";
    }
    html += "</section>\n";
  }
  return html;
}

// A summary for search engines: the first words of the magazine, where it has any.
std::string Summary(const MagazineTexts& texts) {
  std::string words;
  for (const WebPageTexts& page : texts.pages) {
    for (const std::string& text : page.texts) {
      // Tested before a text is added, so the words may run past 200 bytes; Shortened then sees
      // that there was more and adds the ellipsis. The break leaves the inner loop, and later
      // pages stop at their first text.
      if (words.size() > 200) break;
      if (!words.empty()) words += ' ';
      words += OneLine(text);
    }
  }
  if (words.empty()) words = texts.title;
  return Shortened(words, 200);
}

// The search goes on behind the inserted value, so a value that contains its own marker is not
// expanded again. The marker must not be empty.
void ReplaceAll(std::string& text, std::string_view marker, const std::string& value) {
  for (size_t at = text.find(marker); at != std::string::npos;
       at = text.find(marker, at + value.size()))
    text.replace(at, marker.size(), value);
}

}  // namespace

// A description that cannot be parsed gives empty texts; FillWebPage then still makes a page,
// titled "Kovi" and without sections.
MagazineTexts ReadMagazineTexts(std::string_view description) {
  MagazineTexts texts;
  CXmlDocument doc;
  if (!doc.Parse(description)) return texts;
  doc.ResetPosition();
  if (!doc.FindNext()) return texts;
  texts.title = doc.GetAttribute(desc::attribute::kTitle);
  texts.language = doc.GetAttribute("lang");
  // Raised only for pages that are neither cover nor back cover, so the first page after the cover
  // is "1".
  int number = 0;
  VisitDescriptionPages(doc, [&](PageGroup group) {
    texts.pages.push_back(ReadPage(doc, group == PageGroup::Cover ? "cover"
                                        : group == PageGroup::BackCover
                                            ? "back"
                                            : std::to_string(++number)));
  });
  return texts;
}

std::string FillWebPage(std::string_view pageTemplate, std::string_view description,
                        bool flashClips, std::string_view firstPictures) {
  const MagazineTexts texts = ReadMagazineTexts(description);
  std::string page(pageTemplate);
  ReplaceAll(page, "{{LANG}}", HtmlEscape(MagazineLanguage(texts)));
  ReplaceAll(page, "{{CSP}}", WebPlayerContentSecurityPolicy(flashClips));
  ReplaceAll(page, "{{TITLE}}",
             HtmlEscape(texts.title.empty() ? std::string("Kovi") : texts.title));
  ReplaceAll(page, "{{DESCRIPTION}}", HtmlEscape(Summary(texts)));
  // Put in as it is, unlike the title and the summary: the caller must pass finished HTML.
  ReplaceAll(page, "{{FIRST}}", std::string(firstPictures));
  ReplaceAll(page, "{{PAGES}}", PageSections(texts));
  return page;
}

// The description is quoted as a string literal, so its quotes and line ends cannot end the
// script's string early.
std::string DescriptionScript(std::string_view description) {
  return std::string("window.") + webglobal::kKoviDescription + " = " +
         JsonStringLiteral(description) + ";\n";
}

}  // namespace kovi
