// The editing pane: a plain child window whose one child, the movie host m_wndFlash, always
// fills it. Created once, on the first showing of the pane; the main frame then keeps a pointer
// to m_wndFlash as its editing movie.
#pragma once

#include <wx/panel.h>

#include <functional>
#include <string>

#include "moviehost/ShockwaveFlash.h"

namespace kovi {

// The design's editing pane; here a plain wx panel that the web-view movie host fills.
class CFlashPaneView : public wxPanel {
 public:
  using FSCommandSink =
      std::function<void(const std::string& command, const std::string& argument)>;

  // Constructed with the frame, created later (two-step, as the pane appears).
  CFlashPaneView() = default;
  // Creates the pane window in frame (hidden until the pane shows it) and its movie host. A
  // second call returns the existing pane unchanged.
  CFlashPaneView* CreateInFrame(wxWindow* frame);
  // Where the movie's FSCommand events go (the frame's command handling).
  void SetFSCommandSink(FSCommandSink sink) { m_sink = std::move(sink); }

  CShockwaveFlash* Flash() const { return m_wndFlash; }

  static constexpr int kFlashControlId = 130;

 private:
  void OnFSCommand(CFSCommandEvent& event);

  CShockwaveFlash* m_wndFlash = nullptr;
  FSCommandSink m_sink;
};

}  // namespace kovi
