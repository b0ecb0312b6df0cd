/*
 * Checks the rule that picks GL composing from a few gathered facts, then the lookup of one such
 * fact in a folder the test fills itself, so no GPU is needed.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Kovidesk/flash/host/EngineGraphics.h"
#include "TempFolder.h"

using namespace kovi;

// A render node is needed but not enough: a switch of "1" or "true", or a software driver, still
// rules GL out.
TEST(EngineGraphicsTest, ComposesWithGLOnlyOnAGpuThatGLIsNotKeptFrom) {
  struct Case {
    const char* what;
    GraphicsFacts facts;
    bool gl;
  };
  const Case cases[] = {
      {"render node", {true, "", ""}, true},
      {"no render node", {false, "", ""}, false},
      {"software forced", {true, "1", ""}, false},
      {"software forced by word", {true, "true", ""}, false},
      {"software variable off", {true, "0", ""}, true},
      {"software variable false", {true, "false", ""}, true},
      {"llvmpipe chosen", {true, "", "llvmpipe"}, false},
      {"softpipe chosen", {true, "", "softpipe"}, false},
      {"a GPU driver chosen", {true, "", "radeonsi"}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(ComposeWithGL(c.facts), c.gl) << c.what;
}

TEST(EngineGraphicsTest, FindsOnlyRenderNodes) {
  test::TempFolder dri;
  EXPECT_FALSE(ReadGraphicsFacts(dri.base() + "missing").renderNode);
  // Empty ordinary files stand in for devices, so the lookup has to go by name.
  test::WriteFile(dri.path() / "card0", "");
  EXPECT_FALSE(ReadGraphicsFacts(dri.base()).renderNode);
  test::WriteFile(dri.path() / "renderD128", "");
  EXPECT_TRUE(ReadGraphicsFacts(dri.base()).renderNode);
}
