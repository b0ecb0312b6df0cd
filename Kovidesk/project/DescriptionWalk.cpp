// The walk over a project description that finds every referenced media file.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Kovidesk/project/DescriptionPages.h"
#include "Kovidesk/project/ProjectDescription.h"
#include "Kovidesk/xml/XmlDocument.h"
#include "protocol/MakerProtocol.h"

namespace kovi {

namespace {

class DescriptionWalk {
 public:
  // visit: called with each library-relative path the description names, in document order; it
  // answers whether the file is there.
  explicit DescriptionWalk(std::function<bool(const std::string&)> visit)
      : m_visit(std::move(visit)) {}

  bool FoundFlashClips() const { return m_flashClips; }
  // Whether the last Run read the whole description: its root element parsed to its end tag.
  bool ReadWhole() const { return m_whole; }

  std::string Run(std::string description) {
    m_whole = m_doc.Parse(std::move(description));
    VisitDescriptionPages(m_doc, [this](PageGroup) { ReadPage(); });
    return m_doc.TakeText();
  }

 private:
  bool Stage(const std::string& relativePath) {
    return !relativePath.empty() && m_visit(relativePath);
  }

  // An attribute of the current element as a conforming parser reads it: the document unescapes
  // the named entities, and the tab and line breaks the maker's writer puts as references
  // (XmlEscape.h) are the only others a taken-in description holds.
  std::string Value(const char* attribute) const {
    std::string value = m_doc.GetAttribute(attribute);
    if (value.find("&#") == std::string::npos) return value;
    static constexpr std::pair<std::string_view, char> kBreaks[] = {
        {"&#9;", '\t'}, {"&#10;", '\n'}, {"&#13;", '\r'}};
    std::string out;
    for (size_t i = 0; i < value.size();) {
      bool decoded = false;
      for (const auto& [reference, c] : kBreaks) {
        if (value.compare(i, reference.size(), reference) == 0) {
          out += c;
          i += reference.size();
          decoded = true;
          break;
        }
      }
      if (!decoded) out += value[i++];
    }
    return out;
  }

  void ReadPage() {
    for (const char* attribute : {desc::attribute::kLeftBackground,
                                  desc::attribute::kRightBackground, desc::attribute::kMusic})
      Stage(Value(attribute));
    if (!m_doc.EnterElement()) return;
    while (m_doc.FindNext(desc::element::kElement)) ReadElement();
    m_doc.LeaveElement();
  }

  void ReadElement() {
    const std::string type = m_doc.GetAttribute(desc::attribute::kElementType);
    if (!m_doc.EnterElement()) return;

    const CXmlDocument::Position children = m_doc.GetPosition();
    if (type != desc::elementtype::kText) {
      // A clip counts only where its file is there: Ruffle comes with clips that can play.
      if (m_doc.FindNext(desc::element::kCommonAttribute) && Stage(Value(desc::attribute::kName)) &&
          (type == desc::elementtype::kFlash || type == desc::elementtype::kEffectFlash))
        m_flashClips = true;
      m_doc.SetPosition(children);
    }
    if (type == desc::elementtype::kVideo) {
      // On the document itself: the new name is part of the text handed back.
      if (m_doc.FindNext(desc::element::kCommonAttribute)) {
        m_doc.SetAttribute(desc::attribute::kName, "http://" + Value(desc::attribute::kName));
      }
      if (m_doc.FindNext(desc::element::kVideoAttribute)) {
        if (m_doc.GetAttribute(desc::attribute::kTemplateType) != "2")
          Stage(Value(desc::attribute::kTemplateName));
        // The still picture the players show until the video plays.
        Stage(Value(desc::attribute::kPicture));
      }
    }
    if (type == desc::elementtype::kPageTemplate) {
      ReadTemplateSlots();
      m_doc.SetPosition(children);
    }

    m_doc.LeaveElement();
  }

  // Picture slots of a page template: inner elements of type "1" and their "picPath".
  // The walk is left anywhere inside the element: the caller puts it back.
  void ReadTemplateSlots() {
    if (!m_doc.FindNext(desc::element::kTemplateValue) || !m_doc.EnterElement()) return;
    if (!m_doc.FindNext(desc::element::kTemplateData) || !m_doc.EnterElement()) return;
    if (!m_doc.FindNext(desc::element::kElements) || !m_doc.EnterElement()) return;
    while (m_doc.FindNext(desc::element::kElement)) {
      if (m_doc.GetAttribute(desc::attribute::kElementType) != "1") continue;
      if (!m_doc.EnterElement()) continue;
      if (m_doc.FindNext(desc::element::kPictureData)) Stage(Value(desc::attribute::kPicturePath));
      m_doc.LeaveElement();
    }
  }

  std::function<bool(const std::string&)> m_visit;
  CXmlDocument m_doc;
  bool m_flashClips = false;
  bool m_whole = false;
};

}  // namespace

std::string CollectResources(const AppPaths& paths, std::string description, bool* flashClips,
                             const std::function<bool()>& cancelled, StagingReport* report) {
  // Staging folders made or checked during this walk are not looked at again.
  std::unordered_set<std::string> folders;
  std::vector<std::string> unstaged;
  DescriptionWalk walk([&](const std::string& file) {
    if (cancelled && cancelled()) return false;
    switch (StageLibraryFile(paths, file, folders)) {
      case Staged::Done:
        return true;
      case Staged::CopyFailed:
        unstaged.push_back(file);
        return false;
      case Staged::NoFolder: {
        const std::optional<std::string> source = paths.ResolveLibraryPath(file);
        std::error_code ec;
        if (source && std::filesystem::is_regular_file(*source, ec)) unstaged.push_back(file);
        return false;
      }
      case Staged::Missing:
      case Staged::Unsafe:
        return false;
    }
    return false;
  });
  std::string text = walk.Run(std::move(description));
  if (flashClips) *flashClips = walk.FoundFlashClips();
  if (report) {
    report->whole = walk.ReadWhole();
    report->unstaged = std::move(unstaged);
  }
  return text;
}

std::vector<std::string> ListResources(std::string_view description) {
  std::vector<std::string> files;
  std::unordered_set<std::string> seen;
  DescriptionWalk walk([&](const std::string& file) {
    if (seen.insert(file).second) files.push_back(file);
    return true;
  });
  walk.Run(std::string(description));
  return files;
}

}  // namespace kovi
