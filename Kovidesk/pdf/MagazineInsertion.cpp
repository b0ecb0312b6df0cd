/*
 * Puts pages made from a PDF into a magazine's XML description, replacing its pages or standing
 * between them, and reads the page size a description states. InsertPdfPages first changes the
 * description as one tree: it settles the page references, renumbers the old ones and leaves a
 * mark where each new page goes. That tree is then written to text and dropped, and
 * PutPagesInPlace walks the text while FillPage builds one page at a time at its mark. The
 * references must be settled before the first page is filled, because a link may point to a later
 * page.
 */
#include "Kovidesk/pdf/MagazineInsertion.h"

#include <glib.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <pugixml.hpp>
#include <random>
#include <unordered_set>

#include "Kovidesk/xml/XmlTree.h"
#include "language/TextMarker.h"
#include "protocol/MakerProtocol.h"

namespace kovi {

namespace {

// Declared ahead of its definition because NewDescription formats the default page size with it.
std::string Number(double value);

// An empty magazine of the current format and the default page size.
std::string NewDescription() {
  using namespace desc;
  // The root has no page groups yet: Group adds them when pages are inserted. The title is present
  // but empty, so an imported document's title can fill it.
  return std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<") + element::kMagazine + " " +
         attribute::kVersion + "=\"" + std::to_string(kFormatVersion) + "\" " + attribute::kTitle +
         "=\"\" " + attribute::kPageWidth + "=\"" + Number(kDefaultPageWidth) + "\" " +
         attribute::kPageHeight + "=\"" + Number(kDefaultPageHeight) + "\" " +
         attribute::kDirection + "=\"ltr\"/>\n";
}

// Everything the author wrote (spacing, comments, unknown parts) is read and written back as is.
bool Load(pugi::xml_document& doc, std::string_view text) {
  // A blank description counts as a new magazine rather than as broken XML, so reading a page size
  // from one gives the defaults and inserting into one works.
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos)
    return ReadXmlTree(doc, NewDescription()).Ok();
  return ReadXmlTree(doc, text).Ok();
}

// A missing, unreadable, zero or negative value gives the fallback. Text after the number is
// tolerated: "480px" reads as 480, since the end of the parse is not checked, unlike in PageIndex.
double NumberOr(const pugi::xml_attribute& a, double fallback) {
  double value = fallback;
  if (!a) return fallback;
  std::string text = a.value();
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && value > 0 ? value : fallback;
}

// At most two decimals, without trailing zeros: 12.5 gives "12.5" and 100 gives "100". The format
// writes two decimals, so the loop stops at the point and cannot eat the zeros of 100. A tiny
// negative such as -0.001 is rounded to "-0.00", cut to "-0" and returned as "0".
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

// Text from a PDF as the description may hold it: valid UTF-8 without control characters, which
// XML cannot carry.
std::string Clean(const std::string& text) {
  gchar* valid = g_utf8_make_valid(text.c_str(), static_cast<gssize>(text.size()));
  std::string out;
  for (const gchar* p = valid; *p; p = g_utf8_next_char(p)) {
    gunichar c = g_utf8_get_char(p);
    // U+FFFE and U+FFFF are well-formed UTF-8, so g_utf8_make_valid lets them through, but XML
    // does not allow them as characters.
    if ((c < 0x20 && c != '\t') || c == 0x7F || c == 0xFFFE || c == 0xFFFF) continue;
    out.append(p, static_cast<size_t>(g_utf8_next_char(p) - p));
  }
  // g_utf8_make_valid returns a new string that belongs to the caller, so it is released here with
  // GLib's own g_free.
  g_free(valid);
  return out;
}

// The whole text must be a number from 0 up: "12" gives 12, while "", "-1", "12a", a number too
// large for int and the names of the covers give nothing. Callers rely on this to leave references
// that are not inner pages alone.
std::optional<int> PageIndex(const char* ref) {
  std::string_view text(ref);
  int value = -1;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < 0) return {};
  return value;
}

// Identifiers not yet used in the magazine.
class IdSource {
 public:
  // The query starts with "//", so it finds identifiers at any depth of the document. They are
  // copied into the set, which therefore stays usable after the tree is gone.
  explicit IdSource(const pugi::xml_node& root) {
    using namespace desc;
    const std::string query =
        std::string("//") + element::kCommonAttribute + "[@" + attribute::kId + "]";
    for (pugi::xpath_node n : root.select_nodes(query.c_str()))
      m_used.insert(n.node().attribute(desc::attribute::kId).value());
  }
  std::string Next() {
    std::string id;
    // The counter goes on from call to call, so an id is not handed out twice. In a magazine that
    // already has "pdf1" and "pdf2", the first call returns "pdf3".
    do id = "pdf" + std::to_string(++m_next);
    while (m_used.count(id));
    return id;
  }

 private:
  std::unordered_set<std::string> m_used;
  int m_next = 0;
};

void SetBox(pugi::xml_node common, const PdfRect& r) {
  common.append_attribute(desc::attribute::kX) = Number(r.x).c_str();
  common.append_attribute(desc::attribute::kY) = Number(r.y).c_str();
  common.append_attribute(desc::attribute::kWidth) = Number(r.width).c_str();
  common.append_attribute(desc::attribute::kHeight) = Number(r.height).c_str();
}

// The processing instruction that keeps a written page's place: "<?koviPageXXXX N?>", its name
// new for each import so that no instruction the description brought along can pass for one.
std::string NewPageMark() {
  std::random_device random;
  char name[32];
  std::snprintf(name, sizeof name, "koviPage%08x%08x", random(), random());
  return name;
}

// Pieces of the description gathered into writes of this size.
constexpr size_t kSinkPiece = 256 * 1024;

// The written text with each mark replaced by its page, handed to sink as it is made: write(n,
// out) appends page n to out. False when sink refused a piece.
template <class WritePage>
bool PutPagesInPlace(const std::string& text, const std::string& mark, size_t count,
                     WritePage write, const DescriptionSink& sink) {
  const std::string open = "<?" + mark + " ";
  std::string out;
  out.reserve(kSinkPiece * 2);
  // Hands the gathered text to sink once it holds at least least bytes. Too little text is not a
  // failure: it stays in out for a later call.
  auto pass = [&out, &sink](size_t least) {
    if (out.size() < least) return true;
    const bool kept = sink(out);
    out.clear();
    return kept;
  };
  size_t from = 0;
  for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, from)) {
    const size_t end = text.find("?>", at);
    // An unfinished mark, or below a number that has no page, ends the search, and the remaining
    // text is then copied as it stands.
    if (end == std::string::npos) break;
    const size_t n = std::strtoul(text.c_str() + at + open.size(), nullptr, 10);
    if (n >= count) break;
    // Copies the text between the last mark and this one, then the page in place of the mark. With
    // one page, "a<?M 0?>b" becomes "a", page 0 and "b".
    out.append(text, from, at - from);
    write(n, out);
    from = end + 2;
    if (!pass(kSinkPiece)) return false;
  }
  out.append(text, from, std::string::npos);
  // A least size of 1 flushes whatever is left but spares sink a call with an empty piece.
  return pass(1);
}

// A new element of the page with its own id, unnamed, in the box.
pugi::xml_node AppendElement(pugi::xml_node page, const char* type, const PdfRect& box,
                             IdSource& ids) {
  // The identifier comes from the source shared by the whole import: pages are built in separate
  // trees, so looking at the page alone could not show whether an id is taken.
  pugi::xml_node e = page.append_child(desc::element::kElement);
  e.append_attribute(desc::attribute::kElementType) = type;
  pugi::xml_node common = e.append_child(desc::element::kCommonAttribute);
  common.append_attribute(desc::attribute::kId) = ids.Next().c_str();
  common.append_attribute(desc::attribute::kName) = "";
  SetBox(common, box);
  return e;
}

// The node must be new and without attributes, since they are appended without looking for
// existing ones. refOf maps a PDF page to its magazine reference and must be complete before the
// first call.
void FillPage(pugi::xml_node node, const SlicePage& page, const std::map<int, std::string>& refOf,
              IdSource& ids) {
  node.append_attribute(desc::attribute::kLeftBackground) = page.picture.c_str();
  node.append_attribute(desc::attribute::kRightBackground) = page.picture.c_str();
  node.append_attribute(desc::attribute::kMusic) = "";
  node.append_attribute(desc::attribute::kBgColor) = page.bgColour.c_str();
  for (const PdfTextRun& run : page.texts) {
    pugi::xml_node e = AppendElement(node, desc::elementtype::kText, run.box, ids);
    pugi::xml_node common = e.child(desc::element::kCommonAttribute);
    // The words stay readable, searchable and selectable; the picture below shows them.
    common.append_attribute(desc::attribute::kOpacity) = "0";
    pugi::xml_node style = e.append_child(desc::element::kTextAttribute);
    style.append_attribute(desc::attribute::kSize) = Number(run.fontSize).c_str();
    style.append_attribute(desc::attribute::kColor) = run.colour.c_str();
    style.append_attribute(desc::attribute::kLineSpacing) = "1";
    if (run.vertical) style.append_attribute(desc::attribute::kVertical) = "1";
    e.append_child(desc::element::kContent)
        .append_child(pugi::node_pcdata)
        .set_value(Clean(run.text).c_str());
  }
  for (const PdfLink& link : page.links) {
    std::string target;
    // A web address takes precedence over a page target. A link to a page is looked up before its
    // element is made, so a dropped link leaves no empty button and uses up no id.
    if (link.url.empty()) {
      auto found = refOf.find(link.targetPage);
      if (found == refOf.end()) continue;  // the page it goes to was not imported
      target = found->second;
    }
    pugi::xml_node e = AppendElement(node, desc::elementtype::kButton, link.box, ids);
    pugi::xml_node button = e.append_child(desc::element::kButtonAttribute);
    button.append_attribute(desc::attribute::kAction) = link.url.empty() ? "gotoPage" : "openUrl";
    button.append_attribute(desc::attribute::kPage) = target.c_str();
    button.append_attribute(desc::attribute::kUrl) = Clean(link.url).c_str();
    button.append_attribute(desc::attribute::kSound) = "";
  }
}

// A group the magazine lacks goes after the groups that come before it, else before the ones
// that come after it.
pugi::xml_node Group(pugi::xml_node root, const char* name) {
  if (pugi::xml_node found = root.child(name)) return found;
  static const char* const order[] = {desc::element::kCoverPage, desc::element::kPages,
                                      desc::element::kBackCover};
  // After ends as the nearest present group before the wanted one, later as the first present
  // group behind it. With a cover and a back cover, the pages group goes right after the cover;
  // with only a back cover, it goes before that.
  pugi::xml_node after, later;
  bool past = false;
  for (const char* group : order) {
    if (std::string_view(group) == name) {
      past = true;
      continue;
    }
    pugi::xml_node g = root.child(group);
    if (g && !past) after = g;
    if (g && past && !later) later = g;
  }
  if (after) return root.insert_child_after(name, after);
  if (later) return root.insert_child_before(name, later);
  return root.append_child(name);
}

}  // namespace

std::optional<MagazinePageSize> ReadPageSize(std::string_view description) {
  pugi::xml_document doc;
  if (!Load(doc, description)) return {};
  pugi::xml_node root = doc.document_element();
  MagazinePageSize size;
  // The value already in size serves as the fallback, so width and height fall back separately.
  size.width = NumberOr(root.attribute(desc::attribute::kPageWidth), size.width);
  size.height = NumberOr(root.attribute(desc::attribute::kPageHeight), size.height);
  return size;
}

bool InsertPdfPages(std::string_view description, const PdfImportOptions& options,
                    PdfPagesToInsert&& input, const DescriptionSink& sink, std::string& problem) {
  pugi::xml_document doc;
  if (!Load(doc, description)) {
    problem = Tr(N_("杂志的描述无法读取。"));
    return false;
  }
  pugi::xml_node root = doc.document_element();
  // Collected before any group is removed, so the ids of replaced pages stay reserved too.
  IdSource ids(root);
  const size_t count = input.pages.size();

  // Where each slice goes: its page reference.
  std::vector<std::string> refs(count);
  size_t insertAt = 0;
  if (options.placement == PdfPlacement::NewMagazine) {
    for (const char* group : {desc::element::kCoverPage, desc::element::kPages,
                              desc::element::kBackCover, desc::element::kCatalogue})
      while (pugi::xml_node g = root.child(group)) root.remove_child(g);
    size_t inner = 0;
    // With five slices, the references are the cover, "0", "1", "2" and the back cover. A single
    // slice becomes the cover alone; with allInner, the five are "0" to "4".
    for (size_t i = 0; i < count; ++i) {
      if (!options.allInner && i == 0)
        refs[i] = desc::element::kCoverPage;
      else if (!options.allInner && count > 1 && i == count - 1)
        refs[i] = desc::element::kBackCover;
      else
        refs[i] = std::to_string(inner++);
    }
  } else {
    pugi::xml_node pages = Group(root, desc::element::kPages);
    size_t existing = 0;
    for (pugi::xml_node p = pages.child(desc::element::kPage); p;
         p = p.next_sibling(desc::element::kPage))
      ++existing;
    // After page "2" of ten, insertAt is 3. A number past the end is cut to the count of existing
    // pages, and a reference that is neither the back cover nor a number leaves 0, before the
    // first page.
    if (options.afterPage == desc::element::kBackCover)
      insertAt = existing;
    else if (auto index = PageIndex(options.afterPage.c_str()))
      insertAt = std::min(existing, static_cast<size_t>(*index) + 1);
    // Buttons and contents that named the pages now behind the new ones follow them.
    using namespace desc;
    const std::string query = std::string("//") + element::kButtonAttribute + "[@" +
                              attribute::kPage + "] | //" + element::kCatalogue + "/" +
                              element::kItem + "[@" + attribute::kPage + "]";
    for (pugi::xpath_node n : root.select_nodes(query.c_str())) {
      pugi::xml_attribute page = n.node().attribute(desc::attribute::kPage);
      // With four new pages at 3, a reference "3" becomes "7" and "2" stays. This must run before
      // the new contents entries are added, as their references are already final and would be
      // shifted again.
      if (auto index = PageIndex(page.value()); index && static_cast<size_t>(*index) >= insertAt)
        page = std::to_string(*index + count).c_str();
    }
    for (size_t i = 0; i < count; ++i) refs[i] = std::to_string(insertAt + i);
  }
  std::map<int, std::string> refOf;  // PDF page -> the page its first slice became
  // A PDF page cut into several slices appears here several times. emplace keeps the first entry,
  // so links and contents lead to the page's first slice. Slices must run parallel to pages.
  for (size_t i = 0; i < count; ++i) refOf.emplace(input.slices[i].pdfPage, refs[i]);

  pugi::xml_node cover = Group(root, desc::element::kCoverPage);
  pugi::xml_node pages = Group(root, desc::element::kPages);
  pugi::xml_node back = Group(root, desc::element::kBackCover);
  if (options.placement == PdfPlacement::NewMagazine) {
    for (pugi::xml_node group : {cover, back}) {
      group.append_attribute(desc::attribute::kLeftBackground) = "";
      group.append_attribute(desc::attribute::kRightBackground) = "";
      group.append_attribute(desc::attribute::kMusic) = "";
    }
  }
  // Becomes the old page that will follow the new ones, or null when they go at the end. Marks
  // inserted before this same page keep their order.
  pugi::xml_node before = pages.child(desc::element::kPage);
  for (size_t i = 0; i < insertAt && before; ++i)
    before = before.next_sibling(desc::element::kPage);
  // A tree of a long document's every text would take several times its text: the description
  // is written with a mark where each new page goes, and each page is made in a tree of its own
  // as the written text reaches its mark.
  const std::string pageMark = NewPageMark();
  auto markAt = [&](pugi::xml_node mark, size_t i) {
    mark.set_name(pageMark.c_str());
    mark.set_value(std::to_string(i).c_str());
  };
  for (size_t i = 0; i < count; ++i) {
    if (refs[i] == desc::element::kCoverPage || refs[i] == desc::element::kBackCover) {
      pugi::xml_node node = refs[i] == desc::element::kCoverPage ? cover : back;
      markAt(root.insert_child_before(pugi::node_pi, node), i);
      // The mark replaces the cover element itself, because the page written there later brings
      // its own cover element. Leaving the old one would give the magazine two.
      root.remove_child(node);
    } else {
      markAt(before ? pages.insert_child_before(pugi::node_pi, before)
                    : pages.append_child(pugi::node_pi),
             i);
    }
  }

  if (!input.outline.empty()) {
    pugi::xml_node catalogue = root.child(desc::element::kCatalogue);
    if (!catalogue) catalogue = root.append_child(desc::element::kCatalogue);
    for (const PdfOutlineEntry& entry : input.outline) {
      // Entries for pages that were not imported are left out; the others go behind the entries
      // the contents already have.
      auto found = refOf.find(entry.page);
      if (found == refOf.end()) continue;
      pugi::xml_node item = catalogue.append_child(desc::element::kItem);
      item.append_attribute(desc::attribute::kTitle) = Clean(entry.title).c_str();
      item.append_attribute(desc::attribute::kPage) = found->second.c_str();
    }
  }
  if (input.pageSize) {
    // Assigning to a missing attribute does nothing in pugixml, so it is added first. The check
    // avoids a second attribute of the same name.
    for (const char* name : {desc::attribute::kPageWidth, desc::attribute::kPageHeight})
      if (!root.attribute(name)) root.append_attribute(name);
    root.attribute(desc::attribute::kPageWidth) = Number(input.pageSize->width).c_str();
    root.attribute(desc::attribute::kPageHeight) = Number(input.pageSize->height).c_str();
  }
  const std::string title = Clean(input.title);
  // A title the magazine already has is kept; the document's title fills only a missing or empty
  // one.
  if (!title.empty() && std::string_view(root.attribute(desc::attribute::kTitle).value()).empty()) {
    if (!root.attribute(desc::attribute::kTitle)) root.append_attribute(desc::attribute::kTitle);
    root.attribute(desc::attribute::kTitle) = title.c_str();
  }

  std::string text;
  WriteXmlTree(doc, text);
  // Frees the tree before the pages are made. The node handles taken from it, such as root, cover
  // and before, must not be used from here on; refs, refOf and ids own their strings.
  doc.reset();
  pugi::xml_document scratch;
  bool readBack = true;
  const bool kept = PutPagesInPlace(
      text, pageMark, count,
      [&](size_t i, std::string& out) {
        // A failed read does not stop the writing, so sink may already have received the whole
        // description when this function returns false. The caller must then not keep it.
        if (input.readElements && !input.readElements(i, input.pages[i])) readBack = false;
        scratch.reset();
        const char* name =
            refs[i] == desc::element::kCoverPage || refs[i] == desc::element::kBackCover
                ? refs[i].c_str()
                : desc::element::kPage;
        pugi::xml_node node = scratch.append_child(name);
        FillPage(node, input.pages[i], refOf, ids);
        WriteXmlTree(node, out);
        // Releases the page's texts and links as soon as they are written, so memory does not grow
        // with pages already done. The input is used up by this call.
        input.pages[i] = SlicePage();
      },
      sink);
  if (!readBack) {
    problem = Tr(N_("导入的文字和链接无法从临时文件读回（磁盘是否有问题？）。"));
    return false;
  }
  // False here means that sink refused a piece; problem is left unchanged in that case.
  return kept;
}

}  // namespace kovi
