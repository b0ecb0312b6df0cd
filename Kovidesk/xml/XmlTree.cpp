/*
 * Reads XML text into a pugixml tree and writes such a tree back as text. Reading is done in two
 * passes: the parser builds the tree, then CheckTree refuses what the parser accepted but the
 * callers must not get, and a refused document is emptied. Writing goes node by node, with Open
 * producing each node's opening text and WriteXmlTree the closing tags. Both walks follow child,
 * sibling and parent links in a loop, so deep nesting costs no stack.
 */
#include "Kovidesk/xml/XmlTree.h"

#include <cstring>

#include "Kovidesk/xml/XmlEscape.h"

namespace kovi {

namespace {

// Everything the author wrote is kept; line ends and white space in attribute values are read
// as every conforming reader reads them.
constexpr unsigned kParseOptions =
    (pugi::parse_full | pugi::parse_ws_pcdata | pugi::parse_fragment) & ~pugi::parse_eol;

XmlTreeReading Problem(XmlTreeProblem problem, std::string detail = {}) {
  return {problem, std::move(detail)};
}

// True for an empty string as well; strchr would also match the terminating zero, but the loop
// stops before testing it.
bool OnlySpace(const char* text) {
  for (; *text; ++text)
    if (!std::strchr(" \t\r\n", *text)) return false;
  return true;
}

// What XML forbids and pugixml lets pass, for a text that a browser must read as well.
XmlTreeReading CheckTree(const pugi::xml_document& doc, size_t maxDepth) {
  size_t roots = 0;
  // With parse_fragment the parser accepts text at the top level and a document without an
  // element, so both have to be caught here.
  for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) {
    switch (n.type()) {
      case pugi::node_element:
        ++roots;
        break;
      case pugi::node_pcdata:
        if (!OnlySpace(n.value()))
          return Problem(XmlTreeProblem::NotWellFormed, "text outside the root element");
        break;
      case pugi::node_cdata:
        return Problem(XmlTreeProblem::NotWellFormed, "CDATA outside the root element");
      case pugi::node_doctype:
        // This is a plain search through the document type's text, so the word also leads to
        // refusal when it stands inside a comment there.
        if (std::strstr(n.value(), "<!ENTITY")) return Problem(XmlTreeProblem::DefinesEntities);
        break;
      default:
        break;
    }
  }
  if (roots == 0) return Problem(XmlTreeProblem::NotWellFormed, "no root element");
  if (roots > 1) return Problem(XmlTreeProblem::NotWellFormed, "more than one root element");

  // Every element, without recursion: the tree may be as deep as the text allows.
  size_t depth = 0;
  pugi::xml_node n = doc.document_element();
  // The root counts as depth 1: a limit of 1 admits a root with no elements inside it.
  depth = 1;
  while (n) {
    if (depth > maxDepth) return Problem(XmlTreeProblem::TooDeep);
    // Compares each attribute with those after it, so a pair is looked at once; the names must
    // match exactly, case included.
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
      for (pugi::xml_attribute b = a.next_attribute(); b; b = b.next_attribute())
        if (std::strcmp(a.name(), b.name()) == 0)
          return Problem(XmlTreeProblem::NotWellFormed,
                         std::string("attribute ") + a.name() + " repeated in " + n.name());
    pugi::xml_node child = n.first_child();
    while (child && child.type() != pugi::node_element) child = child.next_sibling();
    if (child) {
      n = child;
      ++depth;
      continue;
    }
    // Climbs until an ancestor has a further element beside it. For a root a holding one b, the
    // walk leaves b at depth 2, finds nothing beside a at depth 1, and reaches the document at 0,
    // which ends it.
    for (;;) {
      pugi::xml_node next = n.next_sibling();
      while (next && next.type() != pugi::node_element) next = next.next_sibling();
      if (next) {
        n = next;
        break;
      }
      n = n.parent();
      if (--depth == 0 || n.type() != pugi::node_element) return {};
    }
  }
  return {};
}

void Open(const pugi::xml_node& n, std::string& out) {
  switch (n.type()) {
    case pugi::node_element:
    case pugi::node_declaration:
      out += n.type() == pugi::node_element ? "<" : "<?";
      out += n.name();
      for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
        out.append(" ").append(a.name()).append("=\"");
        out += EscapeXml(a.value(), XmlEscaping::DoubleQuotedKeepingBreaks);
        out += '"';
      }
      // WriteXmlTree makes the same first_child test before it descends, so a closing tag is
      // written just for the elements left open here.
      out += n.type() == pugi::node_declaration ? "?>" : n.first_child() ? ">" : "/>";
      break;
    case pugi::node_pcdata:
      out += EscapeXml(n.value(), XmlEscaping::Text);
      break;
    case pugi::node_cdata: {
      // A section cannot hold its own end: split it across two.
      std::string_view text = n.value();
      out += "<![CDATA[";
      // For a]]>b the end is found at 1: a]] goes out, the section is closed and a new one opened,
      // and the search goes on from >b. Removing two characters past the match keeps the > for the
      // next section.
      for (size_t at; (at = text.find("]]>")) != std::string_view::npos; text.remove_prefix(at + 2))
        out.append(text.substr(0, at + 2)).append("]]><![CDATA[");
      out.append(text).append("]]>");
      break;
    }
    case pugi::node_comment:
      // A reader that seeks the end "-->" from the "<" on would end "<!-->" and "<!--->" at once.
      out += "<!--";
      // The space belongs to the comment when it is read again; the value then begins with a
      // space, so further rounds add none.
      if (*n.value() == '>' || std::string_view(n.value()).starts_with("->")) out += ' ';
      out.append(n.value()).append("-->");
      break;
    case pugi::node_pi:
      out.append("<?").append(n.name());
      if (*n.value()) out.append(" ").append(n.value());
      out += "?>";
      break;
    case pugi::node_doctype:
      out.append("<!DOCTYPE ").append(n.value()).append(">");
      break;
    default:
      break;
  }
}

}  // namespace

XmlTreeReading ReadXmlTree(pugi::xml_document& doc, std::string_view text, size_t maxDepth) {
  const pugi::xml_parse_result result =
      doc.load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_utf8);
  if (!result) {
    doc.reset();
    return Problem(XmlTreeProblem::NotWellFormed, std::string(result.description()) + " (byte " +
                                                      std::to_string(result.offset) + ")");
  }
  XmlTreeReading checked = CheckTree(doc, maxDepth);
  // Callers that ignore the answer find an empty document, not a tree that broke one of the rules.
  if (!checked.Ok()) doc.reset();
  return checked;
}

void WriteXmlTree(const pugi::xml_node& top, std::string& out) {
  const bool document = top.type() == pugi::node_document;
  pugi::xml_node n = document ? top.first_child() : top;
  while (n) {
    Open(n, out);
    if (n.type() == pugi::node_element && n.first_child()) {
      n = n.first_child();
      continue;
    }
    // Up to the next node not yet written, closing the elements left on the way.
    for (;;) {
      // Tested before the siblings are looked at, so writing a single node does not run on into
      // the nodes beside it.
      if (n == top) return;
      if (pugi::xml_node next = n.next_sibling()) {
        n = next;
        break;
      }
      n = n.parent();
      // The document has no tag of its own, so the walk must stop before the closing tag is
      // written.
      if (document && n == top) return;
      out.append("</").append(n.name()).append(">");
    }
  }
}

}  // namespace kovi
