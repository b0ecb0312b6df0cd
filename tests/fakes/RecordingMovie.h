// An IFlashMovie that records what the host sends it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "moviehost/FlashMovie.h"

namespace kovi::test {

class RecordingMovie : public IFlashMovie {
 public:
  void Movie(const std::string& location) override { loaded.push_back(location); }
  void SetVariable(const std::string& name, const std::string& value) override {
    variables.emplace_back(name, value);
    if (journal != nullptr) journal->push_back("set " + name);
  }

  // The values set for one variable, in order.
  std::vector<std::string> ValuesOf(const std::string& name) const {
    std::vector<std::string> out;
    for (const auto& [n, v] : variables)
      if (n == name) out.push_back(v);
    return out;
  }

  std::vector<std::string> loaded;
  std::vector<std::pair<std::string, std::string>> variables;  // in the order set
  std::vector<std::string>* journal = nullptr;  // shared event log, when order across fakes matters
};

}  // namespace kovi::test
