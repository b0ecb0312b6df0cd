// An IFlashMovie that records what the host sends it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Kovidesk/flash/FlashMovie.h"

namespace kovi::test {

class RecordingMovie : public IFlashMovie {
public:
  void Movie(const std::string& location) override { loaded.push_back(location); }
  void SetVariable(const std::string& name, const std::string& value) override {
    variables.emplace_back(name, value);
  }

  std::vector<std::string> loaded;
  std::vector<std::pair<std::string, std::string>> variables;  // in the order set
};

}  // namespace kovi::test
