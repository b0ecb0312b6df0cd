#include "Kovidesk/base/AppPaths.h"

#include "platform/ExecutablePath.h"

namespace kovi {

AppPaths::AppPaths(std::string baseFolder) : m_base(std::move(baseFolder)) {
  if (m_base.empty() || m_base.back() != '/') m_base += '/';
}

AppPaths AppPaths::FromRunningExecutable() { return AppPaths(platform::ExecutableFolder()); }

std::string AppPaths::ResourcesFolder() const { return m_base + "SoftWareResources/FlashResources/"; }
std::string AppPaths::EditingMovie() const { return ResourcesFolder() + "koviFlashMake.swf"; }
std::string AppPaths::TemplateEditorMovie() const { return ResourcesFolder() + "koviFlashTemplete.swf"; }
std::string AppPaths::TemplateWorkingCopy() const { return ResourcesFolder() + "pageTemplets/pageTemplet.swf"; }
std::string AppPaths::KoviInfoFile() const { return ResourcesFolder() + "koviInfo.xml"; }
std::string AppPaths::OnLineKoviInfoFile() const { return ResourcesFolder() + "onLineKoviInfo.xml"; }
std::string AppPaths::StagingFolder() const { return ResourcesFolder() + "MakeData"; }
std::string AppPaths::TempFolder() const { return ResourcesFolder() + "temp"; }
std::string AppPaths::PlayerMovie() const { return ResourcesFolder() + "KoviPlayer.swf"; }
std::string AppPaths::PagePlayerMovie() const { return ResourcesFolder() + "KoviPagePlayer.swf"; }
std::string AppPaths::CoverPlayerMovie() const { return ResourcesFolder() + "KoviCoverPlayer.swf"; }
std::string AppPaths::PlayerStub() const { return ResourcesFolder() + "Kovirun/Kovirun.exe"; }
std::string AppPaths::HelpFile() const { return m_base + "SoftWareResources/help/KoviHelp.chm"; }
std::string AppPaths::HelpGuide() const { return m_base + "SoftWareResources/help/index.html"; }
std::string AppPaths::MagazineFolder() const { return m_base + "Magazine/"; }
std::string AppPaths::PreviewProgram() const { return m_base + "KoviPriview.exe"; }

std::optional<std::string> AppPaths::ResolveLibraryPath(std::string_view rel) const {
  if (rel.empty() || rel.front() == '\\' || rel.front() == '/') return std::nullopt;
  if (rel.size() >= 2 && rel[1] == ':') return std::nullopt;
  std::string out = ResourcesFolder();
  size_t start = 0;
  while (start <= rel.size()) {
    size_t end = rel.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = rel.size();
    std::string_view segment = rel.substr(start, end - start);
    if (segment == "..") return std::nullopt;
    out.append(segment);
    if (end < rel.size()) out += '/';
    start = end + 1;
  }
  return out;
}

}  // namespace kovi
