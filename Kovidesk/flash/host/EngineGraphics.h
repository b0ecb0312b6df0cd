// How the web engine should composite on this machine. The engine composites a page's layers with
// GL by default. With a GPU that is its fast path; without one, GL is rasterised in software
// (Mesa's llvmpipe), which makes a page turn cost twice the time and the compositor hundreds of
// MiB more than the engine's own compositing without GL.
#pragma once

#include <string>

namespace kovi {

struct GraphicsFacts {
  bool renderNode = false;           // a DRM render node ("renderD*") the process may open
  std::string libglAlwaysSoftware;   // $LIBGL_ALWAYS_SOFTWARE
  std::string galliumDriver;         // $GALLIUM_DRIVER
};

// What this process sees: the render nodes in driFolder and the two variables.
GraphicsFacts ReadGraphicsFacts(const std::string& driFolder = "/dev/dri");

// True when GL would run on a GPU: a render node is there and GL is not forced into software.
bool ComposeWithGL(const GraphicsFacts& facts);

}  // namespace kovi
