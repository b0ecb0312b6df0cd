// The cover's pictures asked for by the exported page itself, before the player's script has
// come: <img>s (hidden, but for the background, which player.css shows at once where the player's
// cover will lie, where scripts run), each offered the export's smaller copies for the width the
// cover will show it at, so that the browser fetches the very copy the player then draws (it takes
// the address the browser chose, see movies/src/player/firstPictures.ts).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Kovidesk/publish/WebPictureCopies.h"

namespace kovi {

struct CoverPictureBox {
  std::string picture;   // relative to the site, with "/"
  std::string location;  // as the description names it
  double width = 0;      // in page pixels
  bool background = false;
};

// The cover's background (the right one, else the left, as the player draws the cover) and its
// picture elements, in the order the player asks for them; none for a description without cover.
std::vector<CoverPictureBox> CoverPictures(std::string_view description);

// The hidden pictures for the page's {{FIRST}} ("" when the cover has none).
std::string CoverFirstHtml(std::string_view description, const std::vector<PictureCopies>& copies);

}  // namespace kovi
