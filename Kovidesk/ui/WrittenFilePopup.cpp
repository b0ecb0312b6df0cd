/*
 * Builds one small window in the constructor and reuses it for each notice. ShowWritten stores the
 * folder, fills the labels, places the window at the owner's lower right corner and starts a
 * one-shot timer. The close button, the link and the timer all end in ClosePopup, which only hides
 * the window so that it can be shown again.
 */
#include "Kovidesk/ui/WrittenFilePopup.h"

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <filesystem>

#include "language/Translate.h"

namespace kovi::ui {

namespace {
const wxColour kBackground(236, 242, 252);
const wxColour kTextBlue(0, 0, 255);
}  // namespace

CWrittenFilePopup::CWrittenFilePopup(wxWindow* owner, OpenFolder openFolder)
    : wxPopupWindow(owner, wxBORDER_SIMPLE),
      m_owner(owner),
      m_openFolder(std::move(openFolder)),
      m_closeTimer(this) {
  auto* panel = new wxPanel(this);
  panel->SetBackgroundColour(kBackground);
  m_title = new wxStaticText(panel, wxID_ANY, wxEmptyString);
  m_title->SetForegroundColour(kTextBlue);
  m_title->SetFont(m_title->GetFont().Bold());
  auto* close = new wxButton(panel, wxID_CLOSE, wxString::FromUTF8("×"), wxDefaultPosition,
                             wxDefaultSize, wxBU_EXACTFIT | wxBORDER_NONE);
  close->SetToolTip(_("关闭"));
  m_name = new wxStaticText(panel, wxID_ANY, wxEmptyString);
  // The fixed width of 340 - 24 = 316 units fits between the two 10-unit borders, and a longer
  // path is shortened in the middle.
  m_where = new wxStaticText(panel, wxID_ANY, wxEmptyString, wxDefaultPosition,
                             wxSize(FromDIP(kWidth) - FromDIP(24), -1),
                             wxST_ELLIPSIZE_MIDDLE | wxST_NO_AUTORESIZE);
  m_link = new wxHyperlinkCtrl(panel, wxID_ANY, _("打开所在文件夹"), "file:///", wxDefaultPosition,
                               wxDefaultSize, wxHL_DEFAULT_STYLE);

  auto* top = new wxBoxSizer(wxHORIZONTAL);
  top->Add(m_title, 1, wxALIGN_CENTER_VERTICAL);
  top->Add(close, 0, wxALIGN_CENTER_VERTICAL);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(top, 0, wxEXPAND | wxBOTTOM, FromDIP(6));
  column->Add(m_name, 0, wxBOTTOM, FromDIP(2));
  column->Add(m_where, 0, wxEXPAND | wxBOTTOM, FromDIP(6));
  column->Add(m_link, 0);
  auto* border = new wxBoxSizer(wxVERTICAL);
  border->Add(column, 1, wxEXPAND | wxALL, FromDIP(10));
  panel->SetSizer(border);
  auto* whole = new wxBoxSizer(wxVERTICAL);
  whole->Add(panel, 1, wxEXPAND);
  SetSizer(whole);

  // The link opens the folder here, not as an address in a browser.
  m_link->Bind(wxEVT_HYPERLINK, [this](wxHyperlinkEvent&) {
    // Copied so that the callback keeps a valid text even if a new notice changes m_folder
    // meanwhile.
    const std::string folder = m_folder;
    ClosePopup();
    if (m_openFolder) m_openFolder(folder);
  });
  close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ClosePopup(); });
  Bind(
      wxEVT_TIMER, [this](wxTimerEvent&) { ClosePopup(); }, m_closeTimer.GetId());
}

void CWrittenFilePopup::ShowWritten(const wxString& title, const std::string& path) {
  const std::filesystem::path written(path);
  m_folder = written.parent_path().string();
  m_title->SetLabel(title);
  m_name->SetLabel(wxString::FromUTF8(written.filename().string()));
  m_where->SetLabel(wxString::FromUTF8(m_folder));
  m_where->SetToolTip(wxString::FromUTF8(m_folder));
  // The width is set first, Fit then finds the height and may change the width, so SetSize
  // restores the width and the second Layout arranges the final size.
  SetClientSize(FromDIP(kWidth), -1);
  Layout();
  Fit();
  SetSize(FromDIP(kWidth), GetSize().y);
  Layout();
  const wxRect owner = m_owner->GetScreenRect();
  // Leaves a gap of 8 pixels: with the owner's right edge at 999 and a width of 340, x is 651.
  SetPosition(wxPoint(owner.GetRight() - GetSize().x - 8, owner.GetBottom() - GetSize().y - 8));
  Show();
  Raise();
  // Starting a running timer restarts it, so a replacing notice gets its full 30 seconds.
  m_closeTimer.StartOnce(kDisplayMs);
}

void CWrittenFilePopup::ClosePopup() {
  m_closeTimer.Stop();
  Hide();
}

}  // namespace kovi::ui
