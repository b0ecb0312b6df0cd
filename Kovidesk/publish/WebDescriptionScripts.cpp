#include "Kovidesk/publish/WebDescriptionScripts.h"

#include "Kovidesk/publish/WebSitePage.h"
#include "moviehost/JsonString.h"
#include "protocol/MakerProtocol.h"

namespace kovi {

namespace {

bool IsNameEnd(char c) {
  return c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The index after the ">" that ends the start tag whose name ends at `from`; quoted values may
// hold ">". npos when the tag does not end.
size_t StartTagEnd(std::string_view text, size_t from) {
  for (size_t i = from; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '>') return i + 1;
    if (c == '"' || c == '\'') {
      i = text.find(c, i + 1);
      if (i == std::string_view::npos) return i;
    }
  }
  return std::string_view::npos;
}

// A picture the text names, written with either separator. A name the XML had to escape is not
// found: such a picture's sizes come with the later pages, and until then it is fetched whole.
bool Names(std::string_view text, const std::string& picture) {
  if (text.find(picture) != std::string_view::npos) return true;
  std::string backslashed = picture;
  for (char& c : backslashed)
    if (c == '/') c = '\\';
  return text.find(backslashed) != std::string_view::npos;
}

}  // namespace

std::optional<std::vector<PageRange>> PageRanges(std::string_view text) {
  std::vector<PageRange> out;
  // How deep the walk is, and the names of the open elements down to the pages' depth.
  size_t depth = 0;
  std::vector<std::string_view> names;
  bool inPages = false;
  size_t pageBegin = std::string_view::npos;
  size_t i = 0;
  for (;;) {
    const size_t lt = text.find('<', i);
    if (lt == std::string_view::npos) return out;
    const std::string_view rest = text.substr(lt);
    if (rest.starts_with("<!--") || rest.starts_with("<![CDATA[") || rest.starts_with("<?")) {
      const std::string_view end = rest.starts_with("<!--") ? "-->"
                                   : rest.starts_with("<?") ? "?>"
                                                            : "]]>";
      const size_t at = text.find(end, lt + 2);
      if (at == std::string_view::npos) return std::nullopt;
      i = at + end.size();
    } else if (rest.starts_with("<!")) {
      return std::nullopt;  // a document type
    } else if (rest.starts_with("</")) {
      const size_t gt = text.find('>', lt);
      if (gt == std::string_view::npos) return std::nullopt;
      if (depth > 0) --depth;
      std::string_view name;
      if (depth < names.size()) {
        name = names.back();
        names.pop_back();
      }
      if (inPages && depth == 2 && name == desc::element::kPage &&
          pageBegin != std::string_view::npos) {
        out.push_back({pageBegin, gt + 1});
        pageBegin = std::string_view::npos;
      } else if (inPages && depth == 1 && name == desc::element::kPages) {
        return out;
      }
      i = gt + 1;
    } else {
      size_t nameEnd = lt + 1;
      while (nameEnd < text.size() && !IsNameEnd(text[nameEnd])) ++nameEnd;
      const std::string_view name = text.substr(lt + 1, nameEnd - lt - 1);
      const size_t end = StartTagEnd(text, nameEnd);
      if (end == std::string_view::npos) return std::nullopt;
      const bool empty = text[end - 2] == '/';
      if (depth == 1 && name == desc::element::kPages && !inPages) {
        if (empty) return out;
        inPages = true;
      } else if (inPages && depth == 2 && name == desc::element::kPage) {
        if (empty)
          out.push_back({lt, end});
        else
          pageBegin = lt;
      }
      if (!empty) {
        if (depth < 3) names.push_back(name);
        ++depth;
      }
      i = end;
    }
  }
}

WebDescriptionScripts MakeDescriptionScripts(std::string_view description,
                                             const std::vector<PictureCopies>& copies,
                                             size_t firstPages) {
  WebDescriptionScripts scripts;
  const std::optional<std::vector<PageRange>> ranges = PageRanges(description);
  if (!ranges || ranges->size() <= firstPages) {
    scripts.info = DescriptionScript(description) + PictureSizesScript(copies);
    return scripts;
  }
  // The first script's description: the text without the later pages.
  std::string head;
  std::string later;
  size_t from = 0;
  for (size_t n = firstPages; n < ranges->size(); ++n) {
    const PageRange& page = (*ranges)[n];
    head.append(description, from, page.begin - from);
    later.append(description, page.begin, page.end - page.begin);
    from = page.end;
  }
  head.append(description, from);
  std::vector<PictureCopies> early, rest;
  for (const PictureCopies& picture : copies)
    (Names(head, picture.picture) ? early : rest).push_back(picture);
  scripts.info = DescriptionScript(head) + "window." + webglobal::kKoviPageCount + " = " +
                 std::to_string(ranges->size()) + ";\n" + PictureSizesScript(early);
  scripts.pages = std::string("window.") + webglobal::kKoviMorePages + " = " +
                  JsonStringLiteral(later) + ";\n" +
                  PictureSizesScript(rest, webglobal::kKoviMorePictureSizes);
  return scripts;
}

}  // namespace kovi
