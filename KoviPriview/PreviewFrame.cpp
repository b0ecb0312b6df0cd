/*
 * Sets the window up in order: centre it, choose the cache model, then create the movie host at
 * the client area's current size.
 */
#include "KoviPriview/PreviewFrame.h"

#include "language/Translate.h"

namespace kovi {

CPreviewFrame::CPreviewFrame()
    : ZOdivoZirov(SkinVariant::Player(), _("预览"), wxDefaultPosition, wxSize(kWidth, kHeight)) {
  Centre();
  UseDocumentViewerCache();  // a reader, not a browser
  m_pFlash =
      new CShockwaveFlash(Client(), wxID_ANY, LinkPolicy::OpenInBrowser, Client()->GetSize());
  m_pFlash->RestartWhenFrozen();
}

}  // namespace kovi
