// The notice a finished release leaves at the frame's corner: what was written where, and a link
// that opens its folder. A notice of its own (the pop-up of the conversions is too small for a
// path): it replaces the one shown before and stays until closed or its time is up.
#pragma once

#include <wx/hyperlink.h>
#include <wx/popupwin.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <functional>
#include <string>

namespace kovi::ui {

class CWrittenFilePopup : public wxPopupWindow {
 public:
  // Opens a folder in the desktop's file manager (and says so when nothing could).
  using OpenFolder = std::function<void(const std::string& folder)>;
  CWrittenFilePopup(wxWindow* owner, OpenFolder openFolder);

  void ShowWritten(const wxString& title, const std::string& path);
  void ClosePopup();
  // The link that opens the folder, and the folder it opens.
  wxHyperlinkCtrl* FolderLink() const { return m_link; }
  const std::string& Folder() const { return m_folder; }

  static constexpr int kWidth = 340;
  static constexpr int kDisplayMs = 30000;

 private:
  wxWindow* m_owner;
  OpenFolder m_openFolder;
  std::string m_folder;
  wxStaticText* m_title = nullptr;
  wxStaticText* m_name = nullptr;
  wxStaticText* m_where = nullptr;
  wxHyperlinkCtrl* m_link = nullptr;
  wxTimer m_closeTimer;
};

}  // namespace kovi::ui
