#include "Kovirun/PlayerFrame.h"

#include <wx/display.h>
#include <wx/icon.h>
#include <wx/iconbndl.h>
#include <wx/imagbmp.h>
#include <wx/imagpng.h>
#include <wx/mstream.h>
#include <wx/sizer.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "Kovirun/BrowserAddress.h"
#include "Kovirun/MagazineNotice.h"
#include "Kovirun/StartTrace.h"
#include "language/TextMarker.h"
#include "moviehost/SchemeUrl.h"
#include "platform/ResourceSection.h"
#include "protocol/MakerProtocol.h"

namespace kovi {
namespace {

constexpr uint32_t kIconGroup = 128;

wxPoint CentredPosition() {
  wxRect area = wxDisplay(0u).GetClientArea();
  // GetRight() and GetBottom() give the last pixel inside the area, so one is added to reach its
  // edge: an area 1920 wide starting at 0 gives 1919 + 1 = 1920.
  SkinRect rect = CentredRect({area.GetRight() + 1, area.GetBottom() + 1}, CPlayerFrame::kWidth,
                              CPlayerFrame::kHeight);
  return {rect.x, rect.y};
}

}  // namespace

CPlayerFrame::CPlayerFrame(const std::string& executable, std::optional<std::string> movieOverride)
    : ZOdivoZirov(SkinVariant::Player(), wxString::FromUTF8(CaptionFromExecutablePath(executable)),
                  CentredPosition(), wxSize(kWidth, kHeight)) {
  m_payload.LoadPayloadTableFrom(executable);
  m_image.Open(executable);

  std::span<const uint8_t> movie;
  if (movieOverride) {
    m_movieOverride = std::move(*movieOverride);
    movie = {reinterpret_cast<const uint8_t*>(m_movieOverride.data()), m_movieOverride.size()};
  } else if (auto found = platform::FindResource(m_image.Bytes(), {0, "SWF"}, {0, "MOVIE"})) {
    movie = *found;
  }

  // The icon chosen at publish time is the one in the executable's own resources.
  std::vector<uint8_t> icon = platform::ExtractIconFile(m_image.Bytes(), kIconGroup);
  if (!icon.empty()) {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_ICO)) wxImage::AddHandler(new wxICOHandler);
    wxMemoryInputStream stream(icon.data(), icon.size());
    wxIconBundle icons(stream, wxBITMAP_TYPE_ICO);
    if (icons.IsOk() && !icons.IsEmpty()) SetIcons(icons);
  }

  UseDocumentViewerCache();  // a reader, not a browser
  m_pFlash = new CShockwaveFlash(Client(), wxID_ANY, LinkPolicy::Refuse,
                                 wxSize(kMovieWidth, kMovieHeight));
  m_pFlash->RestartWhenFrozen();
  m_openAddress = [](const std::string& address) {
    wxLaunchDefaultBrowser(wxString::FromUTF8(address));
  };
  Bind(EVT_KOVI_FSCOMMAND, [this](CFSCommandEvent& event) {
    if (event.Command() == playercommand::kKoviDrawn && StartTraceEnabled())
      PrintStartTrace("drawn");
    // The movie has drawn what it shows first (its own message, for a magazine it cannot open):
    // its listeners are certainly there now. A notice it already shows is replaced, not doubled.
    if (event.Command() == playercommand::kKoviDrawn && m_bDamaged) {
      m_bDamageTold = false;
      TellDamage();
    }
    if (auto address = BrowserAddressFor(event.Command(), event.Argument());
        address && m_openAddress)
      m_openAddress(*address);
    event.Skip();
  });
  // The movie fills the client area (802 x 587 in the window's own size), in full screen too.
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_pFlash, 1, wxEXPAND);
  Client()->SetSizer(sizer);
  Client()->Layout();
  m_source = std::make_shared<CPayloadMovieSource>(m_payload, movie);
  m_strNotice = Tr(kDamagedFilesNotice);
  if (const char* notice = NoticeAtStart(m_payload, m_source->Integrity())) {
    m_strNotice = Tr(notice);
    m_bDamaged = true;
  }
  wxWeakRef<CShockwaveFlash> flash(m_pFlash);
  m_source->OnFirstRelativeRequest([this, flash] {
    ++m_nFocusMoves;
    CallAfter([flash] {
      if (flash) flash->FocusMovie();
    });
  });
  // The engine may read a body on a thread of its own; the movie hears of it on the window's.
  m_source->OnDamaged([this, flash] {
    CallAfter([this, flash] {
      if (!flash) return;
      m_bDamaged = true;
      TellDamage();
    });
  });
  // Variables reach the movie only once its page has loaded.
  m_pFlash->Bind(EVT_KOVI_MOVIE_LOADED, [this](wxCommandEvent& event) {
    TellDamage();
    event.Skip();
  });
  const std::string movieUrl = std::string(kPlayerScheme) + "://" + std::string(kPlayerHost) + "/";
  std::shared_ptr<IMovieSource> served = m_source;
  if (StartTraceEnabled()) served = std::make_shared<CStartTraceSource>(m_source, movieUrl);
  m_pFlash->Play(kPlayerScheme, served, movieUrl);
}

CPlayerFrame::~CPlayerFrame() {
  // A body the engine is still reading may find damage after the window is gone.
  if (m_source) m_source->OnDamaged({});
}

void CPlayerFrame::TellDamage() {
  if (!m_bDamaged || m_bDamageTold || !m_pFlash->IsMovieLoaded()) return;
  m_bDamageTold = true;
  m_pFlash->SetVariable(kNoticeVariable, m_strNotice);
}

}  // namespace kovi
