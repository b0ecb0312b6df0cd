// The walk over a project description that finds every referenced media file.
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "Kovidesk/project/ProjectDescription.h"
#include "Kovidesk/xml/XmlDocument.h"

namespace kovi {

namespace {

class DescriptionWalk {
public:
  // visit: called with each library-relative path the description names, in document order.
  explicit DescriptionWalk(std::function<void(const std::string&)> visit) : m_visit(std::move(visit)) {}

  bool FoundFlashClips() const { return m_flashClips; }

  std::string Run(std::string_view description) {
    m_doc.Parse(description);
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
    return m_doc.GetText();
  }

private:
  void Stage(const std::string& relativePath) {
    if (!relativePath.empty()) m_visit(relativePath);
  }

  void ReadPage() {
    for (const char* attribute : {"letfBg", "rightBg", "musicBg"}) Stage(m_doc.GetAttribute(attribute));
    if (!m_doc.EnterElement()) return;
    while (m_doc.FindNext("element")) ReadElement();
    m_doc.LeaveElement();
  }

  void ReadElement() {
    const std::string type = m_doc.GetAttribute("elementType");
    if (type == "flash" || type == "spceffectFlash") m_flashClips = true;
    if (!m_doc.EnterElement()) return;

    if (type != "text") {
      CXmlDocument copy(m_doc);
      if (copy.FindNext("commonAttribute")) Stage(copy.GetAttribute("name"));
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
    if (type == "pageTemplet") ReadTemplateSlots(CXmlDocument(m_doc));

    m_doc.LeaveElement();
  }

  // Picture slots of a page template: inner elements of type "1" and their "picPath".
  void ReadTemplateSlots(CXmlDocument doc) {
    if (!doc.FindNext("templetValue") || !doc.EnterElement()) return;
    if (!doc.FindNext("templateIxportData") || !doc.EnterElement()) return;
    if (!doc.FindNext("elements") || !doc.EnterElement()) return;
    while (doc.FindNext("element")) {
      if (doc.GetAttribute("elementType") != "1") continue;
      if (!doc.EnterElement()) continue;
      if (doc.FindNext("pictureData")) Stage(doc.GetAttribute("picPath"));
      doc.LeaveElement();
    }
  }

  std::function<void(const std::string&)> m_visit;
  CXmlDocument m_doc;
  bool m_flashClips = false;
};

}  // namespace

std::string CollectResources(const AppPaths& paths, std::string_view description, bool* flashClips,
                             const std::function<bool()>& cancelled) {
  // Staging folders made or checked during this walk are not looked at again.
  std::unordered_set<std::string> folders;
  DescriptionWalk walk([&](const std::string& file) {
    if (!cancelled || !cancelled()) StageResource(paths, file, folders);
  });
  std::string text = walk.Run(description);
  if (flashClips) *flashClips = walk.FoundFlashClips();
  return text;
}

std::vector<std::string> ListResources(std::string_view description) {
  std::vector<std::string> files;
  std::unordered_set<std::string> seen;
  DescriptionWalk walk([&](const std::string& file) {
    if (seen.insert(file).second) files.push_back(file);
  });
  walk.Run(description);
  return files;
}

}  // namespace kovi
