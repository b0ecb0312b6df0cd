// The walk over a project description that finds every referenced media file.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "Kovidesk/project/ProjectDescription.h"
#include "Kovidesk/xml/XmlDocument.h"

namespace kovi {

namespace {

class DescriptionWalk {
public:
  // visit: called with each library-relative path the description names, in document order; it
  // answers whether the file is there.
  explicit DescriptionWalk(std::function<bool(const std::string&)> visit) : m_visit(std::move(visit)) {}

  bool FoundFlashClips() const { return m_flashClips; }

  std::string Run(std::string description) {
    m_doc.Parse(std::move(description));
    m_doc.ResetPosition();
    if (m_doc.FindNext() && m_doc.EnterElement()) {
      // Each search goes on from the last match, so the groups count only in this order.
      if (m_doc.FindNext("coverPage")) ReadPage();
      if (m_doc.FindNext("pages")) {
        if (m_doc.EnterElement()) {
          while (m_doc.FindNext("page")) ReadPage();
          m_doc.LeaveElement();
        }
      }
      if (m_doc.FindNext("backCover")) ReadPage();
    }
    return m_doc.TakeText();
  }

private:
  bool Stage(const std::string& relativePath) { return !relativePath.empty() && m_visit(relativePath); }

  void ReadPage() {
    for (const char* attribute : {"letfBg", "rightBg", "musicBg"}) Stage(m_doc.GetAttribute(attribute));
    if (!m_doc.EnterElement()) return;
    while (m_doc.FindNext("element")) ReadElement();
    m_doc.LeaveElement();
  }

  void ReadElement() {
    const std::string type = m_doc.GetAttribute("elementType");
    if (!m_doc.EnterElement()) return;

    const CXmlDocument::Position children = m_doc.GetPosition();
    if (type != "text") {
      // A clip counts only where its file is there: Ruffle comes with clips that can play.
      if (m_doc.FindNext("commonAttribute") && Stage(m_doc.GetAttribute("name")) &&
          (type == "flash" || type == "spceffectFlash"))
        m_flashClips = true;
      m_doc.SetPosition(children);
    }
    if (type == "video") {
      // On the document itself: the new name is part of the text handed back.
      if (m_doc.FindNext("commonAttribute")) {
        m_doc.SetAttribute("name", "http://" + m_doc.GetAttribute("name"));
      }
      if (m_doc.FindNext("videoAttrubute")) {
        if (m_doc.GetAttribute("templateType") != "2") Stage(m_doc.GetAttribute("templateName"));
        // The still picture the players show until the video plays.
        Stage(m_doc.GetAttribute("picture"));
      }
    }
    if (type == "pageTemplet") {
      ReadTemplateSlots();
      m_doc.SetPosition(children);
    }

    m_doc.LeaveElement();
  }

  // Picture slots of a page template: inner elements of type "1" and their "picPath".
  // The walk is left anywhere inside the element: the caller puts it back.
  void ReadTemplateSlots() {
    if (!m_doc.FindNext("templetValue") || !m_doc.EnterElement()) return;
    if (!m_doc.FindNext("templateIxportData") || !m_doc.EnterElement()) return;
    if (!m_doc.FindNext("elements") || !m_doc.EnterElement()) return;
    while (m_doc.FindNext("element")) {
      if (m_doc.GetAttribute("elementType") != "1") continue;
      if (!m_doc.EnterElement()) continue;
      if (m_doc.FindNext("pictureData")) Stage(m_doc.GetAttribute("picPath"));
      m_doc.LeaveElement();
    }
  }

  std::function<bool(const std::string&)> m_visit;
  CXmlDocument m_doc;
  bool m_flashClips = false;
};

}  // namespace

std::string CollectResources(const AppPaths& paths, std::string description, bool* flashClips,
                             const std::function<bool()>& cancelled) {
  // Staging folders made or checked during this walk are not looked at again.
  std::unordered_set<std::string> folders;
  DescriptionWalk walk([&](const std::string& file) {
    if ((cancelled && cancelled()) || !StageResource(paths, file, folders)) return false;
    // Staging a missing file leaves nothing: the walk is told whether it was there.
    const std::optional<std::string> source = paths.ResolveLibraryPath(file);
    std::error_code ec;
    return source && std::filesystem::is_regular_file(*source, ec);
  });
  std::string text = walk.Run(std::move(description));
  if (flashClips) *flashClips = walk.FoundFlashClips();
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
