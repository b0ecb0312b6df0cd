#include "Kovidesk/ui/EditTempleteDlg.h"

#include <wx/artprov.h>
#include <wx/bmpbndl.h>
#include <wx/dcmemory.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>

#include "Kovidesk/shell/MainFrameCore.h"
#include "Kovidesk/ui/NativeBars.h"
#include "language/Translate.h"
#include "skin/ZOdivoZirov.h"

namespace kovi::ui {

namespace {
const wxColour kBackground(195, 218, 249);
constexpr int kListWidth = 176;

// The header above the element list: the list's title on a blue strip.
wxBitmap HeaderPicture() {
  wxBitmap picture(kListWidth, 18);
  wxMemoryDC dc(picture);
  dc.SetBackground(wxBrush(wxColour(28, 49, 89)));
  dc.Clear();
  dc.SetTextForeground(*wxWHITE);
  dc.DrawLabel(_("页面元素"), wxRect(0, 0, kListWidth, 18), wxALIGN_CENTER);
  dc.SelectObject(wxNullBitmap);
  return picture;
}

wxBitmapBundle ToolPicture(const char* iconName, const wxArtID& fallback) {
  wxBitmapBundle bundle = wxArtProvider::GetBitmapBundle(iconName, wxART_TOOLBAR, wxSize(16, 16));
  if (!bundle.IsOk())
    bundle = wxArtProvider::GetBitmapBundle(fallback, wxART_TOOLBAR, wxSize(16, 16));
  return bundle;
}

wxRect AreaToCover(wxWindow* frame) {
  if (auto* skinned = dynamic_cast<ZOdivoZirov*>(frame)) return skinned->Client()->GetScreenRect();
  if (frame != nullptr) return wxRect(frame->ClientToScreen(wxPoint(0, 0)), frame->GetClientSize());
  return wxRect(0, 0, 1014, 617);
}
}  // namespace

CEditTempleteDlg::CEditTempleteDlg(wxWindow* frame, CMainFrameCore& core,
                                   const TemplateEditRequest& request)
    : wxDialog(frame, wxID_ANY, _("页模板"), wxDefaultPosition, wxSize(1014, 617), wxBORDER_NONE) {
  SetBackgroundColour(kBackground);
  auto* layout = new wxBoxSizer(wxVERTICAL);

  m_wndToolBar = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                               wxTB_HORIZONTAL | wxTB_TEXT | wxTB_HORZ_TEXT | wxTB_FLAT);
  m_wndToolBar->SetToolBitmapSize(wxSize(16, 16));
  m_wndToolBar->AddTool(kPreview, _("预览"), ToolPicture("document-print-preview", wxART_FIND),
                        _("预览"));
  m_wndToolBar->AddSeparator();
  m_wndToolBar->AddTool(kOk, _("确定"), ToolPicture("dialog-ok", wxART_TICK_MARK), _("确定"));
  m_wndToolBar->AddTool(kCancel, _("取消"), ToolPicture("dialog-cancel", wxART_CROSS_MARK),
                        _("取消"));
  m_wndToolBar->Realize();
  layout->Add(m_wndToolBar, 0, wxEXPAND);

  auto* body = new wxBoxSizer(wxHORIZONTAL);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(new wxStaticBitmap(this, 1021, HeaderPicture()), 0, wxTOP, 2);
  m_listElements = new wxCheckListBox(this, 1018, wxDefaultPosition, wxSize(kListWidth, -1));
  // Its title above is a picture: the list carries the title for a screen reader.
  SetAccessibleName(m_listElements, _("页面元素"));
  column->Add(m_listElements, 1, wxEXPAND | wxTOP, 2);
  body->Add(column, 0, wxEXPAND);
  m_wndFlash = new CShockwaveflash_edit_templete(this, 1019);
  body->Add(m_wndFlash, 1, wxEXPAND | wxLEFT, 2);
  layout->Add(body, 1, wxEXPAND);
  SetSizer(layout);

  // The editor covers the maker's window below its caption: a menu or page bar left half in view
  // would look usable while the editor holds the input.
  SetSize(AreaToCover(frame));

  m_core = std::make_unique<CTemplateEditorCore>(core.Paths(), core.Ui(), core.Media(), *m_wndFlash,
                                                 request);
  m_wndFlash->Bind(EVT_KOVI_FSCOMMAND, [this](CFSCommandEvent& event) {
    OnFSCommand(event.Command(), event.Argument());
  });

  Bind(
      wxEVT_TOOL, [this](wxCommandEvent&) { m_core->RequestPreview(); }, kPreview);
  Bind(
      wxEVT_TOOL, [this](wxCommandEvent&) { m_core->RequestFinish(); }, kOk);
  Bind(
      wxEVT_TOOL, [this](wxCommandEvent&) { OnCancel(); }, kCancel);
  m_listElements->Bind(
      wxEVT_LISTBOX, [this](wxCommandEvent& event) { m_core->OnSelectLine(event.GetSelection()); });
  m_listElements->Bind(wxEVT_CHECKLISTBOX, [this](wxCommandEvent& event) {
    const int line = event.GetInt();
    m_core->SetTicked(line, m_listElements->IsChecked(static_cast<unsigned>(line)));
  });
  // Escape asks before leaving; Enter is not a dialog key here and goes to the movie.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE) {
      OnCancel();
      return;
    }
    event.Skip();
  });
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
    if (event.CanVeto()) {
      event.Veto();
      OnCancel();
    } else {
      event.Skip();
    }
  });
  // The movie's variables are dropped until its page has loaded: the template goes to it then.
  m_wndFlash->Bind(EVT_KOVI_MOVIE_LOADED, [this](wxCommandEvent&) { m_core->OnMovieLoaded(); });
  m_core->Start();
}

CEditTempleteDlg::~CEditTempleteDlg() = default;

void CEditTempleteDlg::OnFSCommand(const std::string& command, const std::string& argument) {
  const CTemplateEditorCore::Outcome outcome = m_core->OnFSCommand(command, argument);
  SyncList();
  if (outcome == CTemplateEditorCore::Outcome::Finished && IsModal()) EndModal(wxID_OK);
}

// New lines are appended; every line's tick follows the core. A line is the element's name as the
// template keeps it: the names of our own templates are shown in the maker's language.
void CEditTempleteDlg::SyncList() {
  for (int line = static_cast<int>(m_listElements->GetCount()); line < m_core->LineCount();
       ++line) {
    m_listElements->Append(_(m_core->LineText(line)));
  }
  for (int line = 0; line < m_core->LineCount(); ++line) {
    m_listElements->Check(static_cast<unsigned>(line), m_core->IsTicked(line));
  }
}

void CEditTempleteDlg::OnCancel() {
  if (m_core->ConfirmCancel() && IsModal()) EndModal(wxID_CANCEL);
}

}  // namespace kovi::ui
