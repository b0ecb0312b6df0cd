// A conforming reading of an XML text (pugixml), bounded for texts that come from outside, and
// the writing of such a tree through the maker's one escaping rule (XmlEscape.h).
#pragma once

#include <cstddef>
#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace kovi {

enum class XmlTreeProblem {
  None,
  NotWellFormed,    // detail: what the parser found, and where
  TooDeep,          // elements nested deeper than the limit
  DefinesEntities,  // a document type that declares entities
};

struct XmlTreeReading {
  XmlTreeProblem problem = XmlTreeProblem::None;
  std::string detail;
  bool Ok() const { return problem == XmlTreeProblem::None; }
};

// Far deeper than any description or template nests; deep enough that no reader of the maker
// needs more stack than it has.
inline constexpr size_t kMaxXmlDepth = 100;

// Reads text into doc, keeping everything it holds (declaration, document type, comments,
// processing instructions, white space between elements). Entities are never expanded: a
// document type that declares any is refused, as are a second root element, text beside the
// root, a repeated attribute and elements nested deeper than maxDepth.
XmlTreeReading ReadXmlTree(pugi::xml_document& doc, std::string_view text,
                           size_t maxDepth = kMaxXmlDepth);

// Appends the node as XML text (a document: everything in it): elements written as the tree holds
// them (an element without children as "<name/>"), values through EscapeXml.
void WriteXmlTree(const pugi::xml_node& node, std::string& out);

}  // namespace kovi
