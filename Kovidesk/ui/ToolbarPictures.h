// Our own pictures of the commands for which the icon theme has nothing that fits: small SVG
// drawings, scaled to each toolbar's picture size.
#pragma once

#include <string>

namespace kovi::ui {

// An SVG document for the command; empty when there is no drawing of it.
std::string CommandPictureSvg(int commandId);
// The application's icon as an SVG document.
std::string ApplicationIconSvg();

}  // namespace kovi::ui
