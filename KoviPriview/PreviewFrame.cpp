#include "KoviPriview/PreviewFrame.h"

#include <wx/sizer.h>

#include "language/Translate.h"

namespace kovi {

CPreviewFrame::CPreviewFrame()
    : ZOdivoZirov(SkinVariant::Player(), _("预览"), wxDefaultPosition, wxSize(kWidth, kHeight)) {
  Centre();
  UseDocumentViewerCache();  // a reader, not a browser
  m_pFlash =
      new CShockwaveFlash(Client(), wxID_ANY, LinkPolicy::OpenInBrowser, Client()->GetSize());
  m_pFlash->RestartWhenFrozen();
  // The movie follows the window, in full screen too.
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_pFlash, 1, wxEXPAND);
  Client()->SetSizer(sizer);
  Client()->Layout();
}

}  // namespace kovi
