/*
 * Takes a movie's frame size from its header, and keeps the default 802 by 587 when the header
 * cannot be read or a side falls outside 1 to 2048.
 */
#include "KoviRender/RenderSize.h"

#include "Kovithreads/SwfHeader.h"

namespace kovi {

RenderSize RenderSizeFor(const std::string& moviePath) {
  RenderSize size;
  auto header = threads::ReadSwfHeaderFromFile(moviePath);
  if (!header) return size;
  int width = header->WidthPixels(), height = header->HeightPixels();
  if (width <= 0 || height <= 0 || width > 2048 || height > 2048) return size;
  return {width, height};
}

}  // namespace kovi
