// The size of the picture KoviRender makes: the player movies' stage, or a Flash clip's own
// frame size (within limits, so a hostile header cannot ask for a huge surface).
#pragma once

#include <string>

namespace kovi {

struct RenderSize {
  int width = 802;
  int height = 587;
};

RenderSize RenderSizeFor(const std::string& moviePath);

}  // namespace kovi
