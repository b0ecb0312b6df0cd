// The editing movie as the maker's parts talk to it: its variables, set one at a time. The frame
// core implements it over the web view once the editing pane is attached; what is set before is
// dropped. Tests record the calls.
#pragma once

#include <string>

#include "Kovidesk/flash/HostMessages.h"

namespace kovi {

class IEditMovie {
 public:
  virtual ~IEditMovie() = default;
  virtual void SetVariable(const std::string& name, const std::string& value) = 0;

  // The one-parameter answer to the movie, as "clsCommunicateToVc.addFile".
  void SendPanelCommand(const std::string& name, const std::string& value) {
    SetVariable(var::kAddFile, OneParameterMessage(name, value));
  }
};

}  // namespace kovi
