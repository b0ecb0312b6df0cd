#include "KoviPriview/PreviewFrame.h"

namespace kovi {

CPreviewFrame::CPreviewFrame()
    : ZOdivoZirov(SkinVariant::Player(), wxString::FromUTF8("预览"), wxDefaultPosition,
                  wxSize(kWidth, kHeight)) {
  Centre();
  UseDocumentViewerCache();  // a reader, not a browser
  m_pFlash =
      new CShockwaveFlash(Client(), wxID_ANY, LinkPolicy::OpenInBrowser, Client()->GetSize());
  m_pFlash->RestartWhenFrozen();
}

}  // namespace kovi
