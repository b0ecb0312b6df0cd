// player_start_floor FOLDER MOVIE.html: the floor of the published player's start. A bare frame
// with one movie host, of the player's movie size, loads MOVIE.html (kept inside FOLDER, beside
// the magazine's files) from the folder: the same web engine and host as the player, without the
// player's launcher, window module, skinned frame, mapping and file table. When the movie says
// its cover is drawn ("koviDrawn") it prints to standard error, in the player's trace format:
//   floor-trace <wall clock, ns since the epoch> drawn
// and keeps running until it is ended, so that its memory can be read from outside.
// player_start_bench.py starts it and the published magazine in turn.
#include <wx/app.h>
#include <wx/eventfilter.h>
#include <wx/frame.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "moviehost/ShockwaveFlash.h"

namespace {

constexpr int kMovieWidth = 802, kMovieHeight = 587;  // the player's movie area

class DrawnTrace : public wxEventFilter {
 public:
  DrawnTrace() { wxEvtHandler::AddFilter(this); }
  ~DrawnTrace() override { wxEvtHandler::RemoveFilter(this); }
  int FilterEvent(wxEvent& event) override {
    if (event.GetEventType() == kovi::EVT_KOVI_FSCOMMAND && !m_bSeen &&
        static_cast<kovi::CFSCommandEvent&>(event).Command() == "koviDrawn") {
      m_bSeen = true;
      timespec now{};
      clock_gettime(CLOCK_REALTIME, &now);
      std::fprintf(stderr, "floor-trace %lld drawn\n",
                   static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
      std::fflush(stderr);
    }
    return Event_Skip;
  }

 private:
  bool m_bSeen = false;
};

class FloorApp : public wxApp {
 public:
  bool OnInit() override {
    if (argc < 3) return false;
    const std::string folder = argv[1].utf8_string();
    kovi::CShockwaveFlash::SetResourcesFolder(folder);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "floor", wxDefaultPosition, wxDefaultSize,
                              wxDEFAULT_FRAME_STYLE & ~wxRESIZE_BORDER);
    frame->SetClientSize(kMovieWidth, kMovieHeight);
    auto* flash = new kovi::CShockwaveFlash(frame, wxID_ANY, kovi::LinkPolicy::Refuse,
                                            wxSize(kMovieWidth, kMovieHeight));
    flash->SetSize(0, 0, kMovieWidth, kMovieHeight);
    frame->Show();
    flash->Movie(folder + "/" + argv[2].utf8_string());
    return true;
  }

 private:
  DrawnTrace m_filter;
};

}  // namespace

wxIMPLEMENT_APP(FloorApp);
