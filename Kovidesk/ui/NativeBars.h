// The maker's bars as the desktop's own widgets, so that the keyboard (F10, Alt+letter) and screen
// readers find them: a menu bar the skinned frame keeps inside its client area (the frame draws
// its own caption and has no place for the toolkit's), and names for what shows only a picture.
#pragma once

#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/nativewin.h>
#include <wx/toolbar.h>

#include <utility>
#include <vector>

namespace kovi::ui {

class CEmbeddedMenuBar : public wxNativeWindow {
 public:
  // commandTarget: where the menus' commands and their enable/check requests go.
  CEmbeddedMenuBar(wxWindow* parent, wxWindow* commandTarget);
  ~CEmbeddedMenuBar() override;
  CEmbeddedMenuBar(const CEmbeddedMenuBar&) = delete;
  CEmbeddedMenuBar& operator=(const CEmbeddedMenuBar&) = delete;

  // Takes the menu. title: with its "(&X)" mnemonic; read out without it.
  void Append(wxMenu* menu, const wxString& title);
  size_t GetMenuCount() const { return m_menus.size(); }
  wxMenu* GetMenu(size_t index) const { return m_menus.at(index).first; }

 private:
  wxSize DoGetBestSize() const override;

  wxWindow* m_target;
  std::vector<std::pair<wxMenu*, GtkWidget*>> m_menus;  // with the title item
};

// What a screen reader calls the window (and, for a control we draw ourselves, what it is).
void SetAccessibleName(wxWindow* window, const wxString& name);
wxString AccessibleName(wxWindow* window);
// A field and the text beside it that says what it is: the field is read by that text (without
// its colon), and the two are related both ways as a form of the toolkit's own would be.
void LabelControl(wxWindow* label, wxWindow* control);
void SetAccessibleButton(wxWindow* window, const wxString& name);
// Names a realised bar and each of its tools: by the tool's label, else its tool tip. A tool with
// neither is a decoration and is left out of what a screen reader reads.
void NameToolbar(wxToolBar* bar, const wxString& name);
// The list of a choice opens below it (above it where the screen ends), starting at its first
// entry, rather than over it.
void DropListBelow(wxChoice* choice);
// Opens the list of a choice as a click on it would.
void OpenChoiceList(wxChoice* choice);
// A tool's rectangle on the screen; empty when the bar has no such tool.
wxRect ToolScreenRect(wxToolBar* bar, int toolId);
// Whether the tool shows on its bar rather than behind the bar's overflow arrow.
bool ToolShown(wxToolBar* bar, int toolId);
// The desktop's bar shows its overflow arrow, and answers a click on it, only once it has been laid
// out again after reaching a new size: each new size of the bar is laid out once more.
void KeepOverflowArrowInStep(wxToolBar* bar);
// A bar of labelled tools that is wider than width shows its last tools by their pictures alone
// (their names stay in the tool tips and for screen readers) until it fits; a wider width gives
// the labels back. Returns whether a label came or went.
bool FitToolLabels(wxToolBar* bar, int width);

}  // namespace kovi::ui
