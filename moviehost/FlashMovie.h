// A movie player surface as the maker drives it: load a movie, set one of its variables.
// The web-view backend implements it in the windows; tests use a recording one.
#pragma once

#include <string>

namespace kovi {

// Named for the design's movie control; here CShockwaveFlash, a web view, implements it.
class IFlashMovie {
 public:
  virtual ~IFlashMovie() = default;
  virtual void Movie(const std::string& location) = 0;
  virtual void SetVariable(const std::string& name, const std::string& value) = 0;
};

}  // namespace kovi
