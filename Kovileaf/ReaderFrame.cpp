/*
 * Builds the whole window in the constructor, so that ReadBook already has a movie host to pass
 * its movie to.
 */
#include "Kovileaf/ReaderFrame.h"

#include <wx/sizer.h>

namespace kovi {

CKovileafFrame::CKovileafFrame()
    : ZOdivoZirov(SkinVariant::Reader(), wxEmptyString, wxPoint(0, 0), wxSize(1024, 712)) {
  UseDocumentViewerCache();  // a reader, not a browser
  m_flash = new CShockwaveFlash(Client(), wxID_ANY, LinkPolicy::OpenInBrowser);
  m_flash->RestartWhenFrozen();
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  // Proportion 1 gives the host the full height and wxEXPAND the full width.
  sizer->Add(m_flash, 1, wxEXPAND);
  Client()->SetSizer(sizer);
  Client()->Layout();
}

void CKovileafFrame::ReadBook(const std::string& movie) { m_flash->Movie(movie); }

}  // namespace kovi
