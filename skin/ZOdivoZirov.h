// The skinned frame of the maker, the player and the reader: a frameless window that draws its
// own caption, border lines and caption buttons, is shaped with rounded corners at every size,
// is dragged by its caption and maximises to the work area. Content goes into Client(), which
// always fills the area inside the border. The rules live in SkinLayout / CCaptionButtons.
#pragma once

#include <wx/frame.h>
#include <wx/panel.h>

#include <memory>

#include "skin/SkinLayout.h"
#include "skin/SkinPictures.h"

namespace kovi {

// The design's skinned frame; here a frameless GTK wxFrame that paints its own caption and border.
class ZOdivoZirov : public wxFrame {
 public:
  ZOdivoZirov(const SkinVariant& variant, const wxString& title, const wxPoint& position,
              const wxSize& size);
  ~ZOdivoZirov() override;

  wxPanel* Client() const { return m_pClient; }
  const CCaptionButtons& Buttons() const { return m_buttons; }
  const SkinLayout& Layout() const { return m_layout; }
  bool IsSkinMaximised() const { return m_bMaximised; }
  // The frame's own maximise: fills the work area, and restore puts the old rectangle back.
  void ToggleMaximise();
  // Full screen: the content fills the whole screen, without caption or border; a window of a
  // fixed size lets go of its size for as long. Leaving it brings the window back as it was.
  bool ShowFullScreen(bool show, long style = wxFULLSCREEN_ALL) override;
  // The work area's right and bottom edge, read at construction.
  const WorkArea& WorkAreaEdges() const { return m_szWorkArea; }

 protected:
  // What a caption button's release asks for; Close goes through the window's close event.
  virtual void OnCaptionAction(CaptionAction action);

 private:
  void OnPaint(wxPaintEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnLeave(wxMouseEvent& event);
  void OnDoubleClick(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);
  void Reshape();
  void RepaintCaption();

  SkinLayout m_layout;
  CCaptionButtons m_buttons{m_layout};
  SkinPictures m_pictures;
  WorkArea m_szWorkArea;
  wxFont m_fontCaption;
  wxPanel* m_pClient = nullptr;
  wxSize m_shapedSize;
  bool m_bDragging = false;
  wxPoint m_dragOffset;
  bool m_bMaximised = false;
  bool m_bFullScreen = false;
  wxRect m_beforeFullScreen;
  wxSize m_fixedSize;  // min = max size of a window that cannot be resized; default otherwise
  wxRect m_restoreRect;
};

}  // namespace kovi
