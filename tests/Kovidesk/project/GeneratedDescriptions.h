// Descriptions generated from a run of bytes (a fuzzer's input, or a seeded generator's), and the
// files a conforming reading of one names by the staging walk's rules. Any characters in titles,
// texts and paths; any mix of groups, pages, elements, comments, CDATA and library paths.
#pragma once

#include <cstdint>
#include <pugixml.hpp>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kovi::test {

class Choices {
 public:
  explicit Choices(std::string_view bytes) : m_bytes(bytes) {}
  // 0 .. bound - 1; 0 once the bytes are used up, so every input ends.
  unsigned Next(unsigned bound) {
    if (bound <= 1 || m_at >= m_bytes.size()) return 0;
    return static_cast<unsigned char>(m_bytes[m_at++]) % bound;
  }
  bool Done() const { return m_at >= m_bytes.size(); }

  // Text made of the pieces that trouble XML writers and readers most.
  std::string Text(unsigned longest = 6) {
    static const char* const kPieces[] = {"a",  "Z",  " ",   "<",   ">",     "&",     "\"", "'",
                                          "\\", "/",  "]]>", "-->", "&amp;", "&#46;", "春", "港口",
                                          "😀",  "\t", "\n",  "=",   "?>",    "x y"};
    std::string text;
    for (unsigned n = Next(longest + 1); n > 0; --n) text += kPieces[Next(std::size(kPieces))];
    return text;
  }
  std::string Path() {
    static const char* const kLibraries[] = {"pictureLib\\", "audios\\", "videos\\",
                                             "flash\\",      "",         "..\\"};
    switch (Next(4)) {
      case 0:
        return "";
      case 1:
        return std::string("pictureLib\\p") + std::to_string(Next(4)) + ".jpg";
      default:
        return kLibraries[Next(std::size(kLibraries))] + Text(3) + ".jpg";
    }
  }

 private:
  std::string_view m_bytes;
  size_t m_at = 0;
};

// Bytes from a seeded generator, for tests that run without a fuzzer.
inline std::string SeededBytes(uint32_t seed, size_t size = 400) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& b : bytes) b = static_cast<char>(random());
  return bytes;
}

namespace generated {

inline void Junk(Choices& c, pugi::xml_node parent) {
  switch (c.Next(6)) {
    case 0: {
      std::string text = c.Text();
      // A comment cannot hold "--"; what is left of it stays.
      for (size_t at; (at = text.find("--")) != std::string::npos;) text.erase(at, 1);
      if (!text.empty() && text.back() == '-') text.pop_back();
      parent.append_child(pugi::node_comment).set_value(text.c_str());
      break;
    }
    case 1:
      parent.append_child(pugi::node_cdata).set_value(c.Text().c_str());
      break;
    case 2:
      parent.append_child(pugi::node_pcdata).set_value(c.Text().c_str());
      break;
    case 3:
      parent.append_child(c.Next(2) ? "pageX" : "unknown").append_attribute("v") = c.Text().c_str();
      break;
    default:
      break;
  }
}

// In order: as the editing movie writes an element (its groups after commonAttribute, every
// template slot with one), where the movies and the maker read the same files by design.
inline void Element(Choices& c, pugi::xml_node page, bool inOrder) {
  static const char* const kTypes[] = {"picture", "text",  "video",  "pageTemplet",
                                       "flash",   "audio", "button", "x"};
  pugi::xml_node e = page.append_child("element");
  const std::string type = kTypes[c.Next(std::size(kTypes))];
  if (c.Next(8)) e.append_attribute("elementType") = type.c_str();
  if (c.Next(2)) Junk(c, e);
  if (c.Next(6)) {
    pugi::xml_node common = e.append_child("commonAttribute");
    if (c.Next(2)) common.append_attribute("id") = c.Text(2).c_str();
    common.append_attribute("name") = c.Path().c_str();
  }
  if (type == "video" || c.Next(8) == 0) {
    pugi::xml_node video =
        inOrder || c.Next(4) ? e.append_child("videoAttrubute") : e.prepend_child("videoAttrubute");
    static const char* const kTemplateTypes[] = {"1", "2", "", "3"};
    video.append_attribute("templateType") = kTemplateTypes[c.Next(4)];
    video.append_attribute("templateName") = c.Path().c_str();
    if (c.Next(2)) video.append_attribute("picture") = c.Path().c_str();
  }
  if (type == "text")
    e.append_child("content").append_child(pugi::node_pcdata).set_value(c.Text().c_str());
  if (type == "pageTemplet" || c.Next(8) == 0) {
    pugi::xml_node data = e.append_child("templetValue").append_child("templateIxportData");
    data.append_attribute("title") = c.Text().c_str();
    pugi::xml_node slots = data.append_child("elements");
    for (unsigned n = c.Next(4); n > 0; --n) {
      pugi::xml_node slot = slots.append_child("element");
      slot.append_attribute("elementType") = c.Next(3) ? "1" : "2";
      if (c.Next(2)) Junk(c, slot);
      if (inOrder)
        slot.append_child("commonAttribute").append_attribute("metadataIdentifier") =
            c.Text(2).c_str();
      slot.append_child("pictureData").append_attribute("picPath") = c.Path().c_str();
    }
  }
  if (c.Next(3) == 0) Junk(c, e);
}

inline void Page(Choices& c, pugi::xml_node page, bool inOrder) {
  for (const char* background : {"letfBg", "rightBg", "musicBg"})
    if (c.Next(6)) page.append_attribute(background) = c.Path().c_str();
  if (c.Next(2)) page.append_attribute("title") = c.Text().c_str();
  for (unsigned n = c.Next(4); n > 0; --n) {
    if (c.Next(4) == 0) Junk(c, page);
    Element(c, page, inOrder);
  }
}

}  // namespace generated

// A description tree drawn from the choices. In order: at most one cover, one pages group and one
// back cover, in that order, as every writer puts them (other children anywhere); else any mix.
inline void GenerateDescription(Choices& c, pugi::xml_document& doc, bool inOrder = false) {
  if (c.Next(2)) doc.append_child(pugi::node_declaration).append_attribute("version") = "1.0";
  pugi::xml_node root = doc.append_child(c.Next(4) ? "magazine" : "kovi");
  root.append_attribute("title") = c.Text().c_str();
  static const char* const kGroups[] = {"coverPage", "pages",     "backCover", "catalogue",
                                        "pages",     "coverPage", "backCover"};
  static const char* const kInOrder[] = {"coverPage", "catalogue", "pages", "backCover"};
  const unsigned groups = inOrder ? 4 : 1 + c.Next(5);
  for (unsigned n = 0; n < groups && !c.Done(); ++n) {
    if (inOrder && c.Next(4) == 0) continue;
    const std::string group = inOrder ? kInOrder[n] : kGroups[c.Next(std::size(kGroups))];
    if (c.Next(3) == 0) generated::Junk(c, root);
    pugi::xml_node g = root.append_child(group.c_str());
    if (group == "pages") {
      for (unsigned p = c.Next(4); p > 0; --p)
        generated::Page(c, g.append_child(inOrder || c.Next(8) ? "page" : "Page"), inOrder);
    } else if (group == "catalogue") {
      for (unsigned i = c.Next(3); i > 0; --i) {
        pugi::xml_node item = g.append_child("item");
        item.append_attribute("title") = c.Text().c_str();
        item.append_attribute("page") = std::to_string(c.Next(4)).c_str();
      }
    } else {
      generated::Page(c, g, inOrder);
    }
  }
}

// The files the staging walk names, read from a conforming parser's tree: the groups cover,
// pages, back cover, each found only after the one before; in each page its backgrounds and
// its elements' files by their type. Each file once, in the order first met.
inline std::vector<std::string> WalkedFiles(const pugi::xml_document& doc) {
  std::vector<std::string> files;
  std::set<std::string> seen;
  auto stage = [&](const char* file) {
    if (*file && seen.insert(file).second) files.emplace_back(file);
  };
  // The next element of that name after `after` (or from the first child), as the walk seeks it.
  auto next = [](pugi::xml_node parent, pugi::xml_node after, const char* name) {
    for (pugi::xml_node n = after ? after.next_sibling() : parent.first_child(); n;
         n = n.next_sibling())
      if (n.type() == pugi::node_element && std::string_view(n.name()) == name) return n;
    return pugi::xml_node();
  };
  auto readPage = [&](pugi::xml_node page) {
    for (const char* background : {"letfBg", "rightBg", "musicBg"})
      stage(page.attribute(background).value());
    for (pugi::xml_node e = next(page, {}, "element"); e; e = next(page, e, "element")) {
      const std::string type = e.attribute("elementType").value();
      pugi::xml_node common = next(e, {}, "commonAttribute");
      if (type != "text" && common) stage(common.attribute("name").value());
      if (type == "video") {
        if (pugi::xml_node video = next(e, common, "videoAttrubute")) {
          if (std::string_view(video.attribute("templateType").value()) != "2")
            stage(video.attribute("templateName").value());
          stage(video.attribute("picture").value());
        }
      }
      if (type == "pageTemplet") {
        pugi::xml_node slots =
            next(next(next(e, {}, "templetValue"), {}, "templateIxportData"), {}, "elements");
        for (pugi::xml_node slot = next(slots, {}, "element"); slot;
             slot = next(slots, slot, "element"))
          if (std::string_view(slot.attribute("elementType").value()) == "1")
            if (pugi::xml_node picture = next(slot, {}, "pictureData"))
              stage(picture.attribute("picPath").value());
      }
    }
  };
  pugi::xml_node root = doc.document_element();
  pugi::xml_node at;
  if (pugi::xml_node cover = next(root, at, "coverPage")) readPage(at = cover);
  if (pugi::xml_node pages = next(root, at, "pages")) {
    at = pages;
    for (pugi::xml_node page = next(pages, {}, "page"); page; page = next(pages, page, "page"))
      readPage(page);
  }
  if (pugi::xml_node back = next(root, at, "backCover")) readPage(back);
  return files;
}

}  // namespace kovi::test
