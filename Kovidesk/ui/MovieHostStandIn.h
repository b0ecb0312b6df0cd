// Temporary movie surface for the windows until the shared movie host is merged: a web view
// that loads a movie file and passes the movie's fscommand calls on.
#pragma once

#include <functional>
#include <string>

#include <wx/panel.h>
#include <wx/webview.h>

#include "Kovidesk/base/FlashMovie.h"

namespace kovi::ui {

class CMovieHostStandIn : public wxPanel, public IFlashMovie {
public:
  using FSCommandHandler = std::function<void(const std::string&, const std::string&)>;
  CMovieHostStandIn(wxWindow* parent, wxWindowID id);
  void OnFSCommand(FSCommandHandler handler) { m_handler = std::move(handler); }
  // Called each time a movie has finished loading.
  void OnLoaded(std::function<void()> handler) { m_loaded = std::move(handler); }
  void Movie(const std::string& location) override;
  void SetVariable(const std::string& name, const std::string& value) override;
  bool IsLoaded() const { return m_bLoaded; }

private:
  wxWebView* m_view = nullptr;
  FSCommandHandler m_handler;
  std::function<void()> m_loaded;
  bool m_bLoaded = false;
};

}  // namespace kovi::ui
