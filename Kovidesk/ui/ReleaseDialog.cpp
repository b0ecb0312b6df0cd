/*
 * Collects the settings for publishing on two tabs and closes with wxID_OK when m_settings accepts
 * them. The constructor builds the pages through MakeReleasePage and MakeBriefPage; the category
 * lists write to m_settings as soon as a choice is made, while the text fields are copied there in
 * OnConfirmRelease. FillSecondLevel and ShowIconPreview bring the dependent controls into step
 * after a change. File choosing goes through m_ui, and a chosen path lands in its text field.
 */
#include "Kovidesk/ui/ReleaseDialog.h"

#include <wx/artprov.h>
#include <wx/bmpbndl.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/icon.h>
#include <wx/log.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <algorithm>

#include "Kovidesk/ui/NativeBars.h"
#include "Kovidesk/ui/ToolbarPictures.h"
#include "language/Translate.h"

namespace kovi::ui {

namespace {
wxString Wx(const std::string& text) { return wxString::FromUTF8(text); }
wxString Wx(const char* text) { return wxString::FromUTF8(text); }

const wxColour kBlue(28, 49, 89);

// The dialog's two decorations: a column at the left and a strip at the bottom.
wxBitmap Decoration(int width, int height, const wxString& text, bool vertical) {
  wxBitmap picture(width, height);
  wxMemoryDC dc(picture);
  dc.GradientFillLinear(wxRect(0, 0, width, height), wxColour(195, 218, 249), wxColour(30, 90, 168),
                        vertical ? wxSOUTH : wxEAST);
  dc.SetTextForeground(*wxWHITE);
  wxFont font = dc.GetFont();
  font.SetPointSize(12);
  font.MakeBold();
  dc.SetFont(font);
  // A row of 24 for each character plus 24 above: 4 characters need 120 and fit in a height of
  // 300, while 12 need 312 and take the rotated branch below.
  const int stacked = 24 + 24 * static_cast<int>(text.length());
  if (vertical && stacked <= height) {
    // Characters one below the other, as Chinese is written in a column.
    int y = 24;
    for (const wxUniChar c : text) {
      dc.DrawLabel(wxString(c), wxRect(0, y, width, 22), wxALIGN_CENTER);
      y += 24;
    }
  } else if (vertical) {
    // Words too long for a column of letters (English) read up the strip, turned on their side.
    const wxSize extent = dc.GetTextExtent(text);
    // Text turned by 90 degrees runs upward from its start point, so y is its lower end. In a
    // height of 300, a text 100 long starts at 124 and ends at 24; one 280 long starts at 288,
    // kept 12 from the bottom, and ends at 8.
    dc.DrawRotatedText(text, (width - extent.y) / 2, std::min(height - 12, 24 + extent.x), 90);
  } else {
    dc.DrawLabel(text, wxRect(0, 0, width - 12, height), wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
  }
  // The bitmap has to be released from the DC before other code may use it.
  dc.SelectObject(wxNullBitmap);
  return picture;
}

wxBitmapBundle BrowsePicture() {
  // The themed name is tried first; where the art provider does not know it, the bundle is not OK
  // and the standard folder picture is taken.
  wxBitmapBundle bundle =
      wxArtProvider::GetBitmapBundle("folder-open", wxART_BUTTON, wxSize(16, 16));
  if (!bundle.IsOk()) bundle = wxArtProvider::GetBitmapBundle(wxART_FOLDER_OPEN, wxART_BUTTON);
  return bundle;
}
}  // namespace

CReleaseDialog::CReleaseDialog(wxWindow* parent, IModalServices& ui, const std::string& fileName)
    : wxDialog(parent, wxID_ANY, _("生成设置")), m_ui(ui), m_initialFileName(fileName) {
  auto* outer = new wxBoxSizer(wxVERTICAL);
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  auto* column = new wxStaticBitmap(this, 1015, Decoration(72, 300, _("发布杂志"), true));
  column->Disable();
  top->Add(column, 0, wxEXPAND);

  auto* tabs = new wxNotebook(this, 2000);
  tabs->AddPage(MakeReleasePage(tabs), _("发布杂志"), true);
  tabs->AddPage(MakeBriefPage(tabs), _("作品简介"));
  top->Add(tabs, 1, wxEXPAND | wxALL, 8);
  outer->Add(top, 1, wxEXPAND);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  auto* confirm = new wxButton(this, kConfirm, _("确认发布"));
  confirm->SetDefault();
  buttons->Add(confirm, 0, wxRIGHT, 8);
  buttons->Add(new wxButton(this, kCancel, _("取消")), 0, wxRIGHT, 8);
  outer->Add(buttons, 0, wxEXPAND | wxBOTTOM, 8);
  auto* strip = new wxStaticBitmap(this, 1016, Decoration(520, 28, "Kovi", false));
  strip->Disable();
  outer->Add(strip, 0, wxEXPAND);
  SetSizerAndFit(outer);
  CentreOnParent();

  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnConfirmRelease(); }, kConfirm);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CANCEL); }, kCancel);
}

// Builds the first tab and fills its controls from m_settings. The grid has three columns, label,
// field and button, and its cells are filled in order, so a row without one of them needs a spacer
// or the later controls slide out of their columns.
wxWindow* CReleaseDialog::MakeReleasePage(wxWindow* parent) {
  auto* page = new wxPanel(parent);
  auto* grid = new wxFlexGridSizer(3, 6, 6);
  grid->AddGrowableCol(1);

  auto* fileNameLabel = new wxStaticText(page, 1002, _("文件名："));
  grid->Add(fileNameLabel, 0, wxALIGN_CENTER_VERTICAL);
  m_fileName =
      new wxTextCtrl(page, kFileName, Wx(m_initialFileName), wxDefaultPosition, wxSize(300, -1));
  LabelControl(fileNameLabel, m_fileName);
  grid->Add(m_fileName, 1, wxEXPAND);
  // The browse buttons show a picture only: a screen reader needs their names.
  auto* browseFile = new wxBitmapButton(page, kBrowseFileName, BrowsePicture());
  SetAccessibleName(browseFile, _("选择文件名"));
  browseFile->SetToolTip(_("选择文件名"));
  grid->Add(browseFile);

  auto* iconLabel = new wxStaticText(page, 1007, _("图标文件："));
  grid->Add(iconLabel, 0, wxALIGN_CENTER_VERTICAL);
  m_iconPath = new wxTextCtrl(page, kIconPath);
  LabelControl(iconLabel, m_iconPath);
  grid->Add(m_iconPath, 1, wxEXPAND);
  auto* browseIcon = new wxBitmapButton(page, kBrowseIcon, BrowsePicture());
  SetAccessibleName(browseIcon, _("选择图标文件"));
  browseIcon->SetToolTip(_("选择图标文件"));
  grid->Add(browseIcon);

  // An empty first cell puts the preview under the field column; the spacer after it closes the
  // row.
  grid->AddSpacer(0);
  m_iconPreview =
      new wxStaticBitmap(page, kIconPreview, wxNullBitmap, wxDefaultPosition, wxSize(48, 48));
  grid->Add(m_iconPreview);
  grid->AddSpacer(0);

  // What the published pages say their language is (screen readers pick their voice by it).
  auto* languageLabel = new wxStaticText(page, 1024, _("杂志的语言："));
  grid->Add(languageLabel, 0, wxALIGN_CENTER_VERTICAL);
  m_language = new wxTextCtrl(page, kLanguage);
  m_language->SetHint(_("留空则自动判断（或 en、zh-CN…）"));
  LabelControl(languageLabel, m_language);
  grid->Add(m_language, 1, wxEXPAND);
  grid->AddSpacer(0);

  // Controls inside the group have the static box as their parent, as wxWidgets recommends with a
  // wxStaticBoxSizer.
  auto* group = new wxStaticBoxSizer(wxVERTICAL, page, _("选择分类"));
  auto* lists = new wxFlexGridSizer(2, 6, 6);
  auto* firstLabel = new wxStaticText(group->GetStaticBox(), 1010, _("一级分类"));
  lists->Add(firstLabel, 0, wxALIGN_CENTER_VERTICAL);
  m_firstLevel =
      new wxChoice(group->GetStaticBox(), kFirstLevel, wxDefaultPosition, wxSize(180, -1));
  LabelControl(firstLabel, m_firstLevel);
  lists->Add(m_firstLevel);
  auto* secondLabel = new wxStaticText(group->GetStaticBox(), 1011, _("二级分类"));
  lists->Add(secondLabel, 0, wxALIGN_CENTER_VERTICAL);
  m_secondLevel =
      new wxChoice(group->GetStaticBox(), kSecondLevel, wxDefaultPosition, wxSize(180, -1));
  LabelControl(secondLabel, m_secondLevel);
  lists->Add(m_secondLevel);
  group->Add(lists, 0, wxALL, 6);

  auto* layout = new wxBoxSizer(wxVERTICAL);
  layout->Add(grid, 0, wxEXPAND | wxALL, 10);
  layout->Add(group, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
  page->SetSizer(layout);

  for (const CategoryItem& item : m_settings.FirstLevelItems()) m_firstLevel->Append(_(item.name));
  m_firstLevel->SetSelection(m_settings.FirstLevelSelection());
  // SetSelection sends no wxEVT_CHOICE, so the second list has to be filled by hand the first
  // time.
  FillSecondLevel();
  // The path is still empty, so this shows the program's own icon until another is chosen.
  ShowIconPreview();

  m_firstLevel->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) {
    // m_settings has to learn of the new first level before the second list is rebuilt from it.
    m_settings.OnFirstLevelChanged(event.GetSelection());
    FillSecondLevel();
  });
  m_secondLevel->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) {
    m_settings.SelectSecondLevel(event.GetSelection());
  });
  // SetValue sends wxEVT_TEXT too, so a path from OnBrowseIcon updates the preview without a call
  // of its own.
  m_iconPath->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { ShowIconPreview(); });
  page->Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowseFileName(); }, kBrowseFileName);
  page->Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowseIcon(); }, kBrowseIcon);
  return page;
}

wxWindow* CReleaseDialog::MakeBriefPage(wxWindow* parent) {
  auto* page = new wxPanel(parent);
  m_introduction = new wxTextCtrl(page, kIntroduction, wxEmptyString, wxDefaultPosition,
                                  wxDefaultSize, wxTE_MULTILINE);
  // Its only title is the tab's.
  SetAccessibleName(m_introduction, _("作品简介"));
  auto* layout = new wxBoxSizer(wxVERTICAL);
  layout->Add(m_introduction, 1, wxEXPAND | wxALL, 10);
  page->SetSizer(layout);
  return page;
}

void CReleaseDialog::FillSecondLevel() {
  m_secondLevel->Clear();
  for (const CategoryItem& item : m_settings.SecondLevelItems())
    m_secondLevel->Append(_(item.name));
  if (!m_settings.SecondLevelItems().empty())
    m_secondLevel->SetSelection(m_settings.SecondLevelSelection());
}

// The chosen icon file's picture, or the program's own without one; a file that holds no icon
// leaves the picture as it was.
void CReleaseDialog::ShowIconPreview() {
  const wxString path = m_iconPath->GetValue();
  if (path.empty()) {
    m_iconPreview->SetBitmap(wxBitmapBundle::FromSVG(ApplicationIconSvg().c_str(), wxSize(48, 48)));
    return;
  }
  // A path that is still being typed often names no file; the picture then stays.
  if (!wxFileExists(path)) return;
  // Keeps wxWidgets from reporting a failed load to the user, since this may run at each keystroke
  // in the path.
  wxLogNull quiet;
  wxIcon icon;
  if (icon.LoadFile(path, wxBITMAP_TYPE_ICO) && icon.IsOk()) m_iconPreview->SetIcon(icon);
}

void CReleaseDialog::OnBrowseFileName() {
  FileDialogSpec dialog;
  dialog.title = N_("保存杂志");
  dialog.filter = N_("所有支持格式(*.exe)|*.exe||");
  if (std::optional<std::string> chosen = m_ui.ChooseFileToSave(dialog))
    m_fileName->SetValue(Wx(*chosen));
}

void CReleaseDialog::OnBrowseIcon() {
  FileDialogSpec dialog;
  dialog.title = N_("打开");
  dialog.filter = N_("所有支持格式(*.ico)|*.ico||");
  std::vector<std::string> chosen = m_ui.ChooseFilesToOpen(dialog);
  // The first path is taken where several come back; with none the field keeps its text.
  if (!chosen.empty()) m_iconPath->SetValue(Wx(chosen.front()));
}

// Copies the text fields into m_settings; the categories are there already. A false from its
// OnConfirmRelease leaves the dialog open with the entries intact, so the user can change them and
// confirm again.
void CReleaseDialog::OnConfirmRelease() {
  m_settings.m_strFileName = m_fileName->GetValue().utf8_string();
  m_settings.m_strIconPath = m_iconPath->GetValue().utf8_string();
  m_settings.m_strIntroduction = m_introduction->GetValue().utf8_string();
  // The language loses its outer spaces, " en " becoming "en"; the other fields go over as typed.
  m_settings.m_strLanguage = m_language->GetValue().Strip(wxString::both).utf8_string();
  if (m_settings.OnConfirmRelease(m_ui)) EndModal(wxID_OK);
}

}  // namespace kovi::ui
