// The maker as a windowed program: the application object that makes and shows the main window.
#pragma once

#include <wx/app.h>

#include "Kovidesk/base/AppPaths.h"
#include "Kovidesk/ui/StartupArguments.h"

namespace kovi::ui {

class CKovideskApp : public wxApp {
 public:
  CKovideskApp(AppPaths paths, StartupRequest request)
      : m_paths(std::move(paths)), m_request(std::move(request)) {}
  bool OnInit() override;

 private:
  AppPaths m_paths;
  StartupRequest m_request;
};

}  // namespace kovi::ui
