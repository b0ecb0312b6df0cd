// A maker core on a temporary base folder with the resource folders it expects, a recording
// editing movie and scripted answers.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "Kovidesk/shell/MainFrameCore.h"
#include "TempFolder.h"
#include "fakes/RecordingFrame.h"
#include "fakes/RecordingMovie.h"
#include "fakes/ReplyQueue.h"
#include "fakes/ScriptedUi.h"

namespace kovi::test {

class MakerFixture : public ::testing::Test {
 protected:
  MakerFixture() : paths(temp.base()), core(paths, ui, frame) {
    for (const char* folder : {"pictureLib", "videos", "audios", "buttonTempletes",
                               "videoTemplates", "pageTemplets", "flash", "temp"}) {
      std::filesystem::create_directories(Resources() / folder);
    }
    std::filesystem::create_directories(paths.MagazineFolder());
    core.AttachEditFlash(&movie);
  }

  std::filesystem::path Resources() const { return paths.ResourcesFolder(); }

  // Values set on one variable, in order.
  std::vector<std::string> Sent(const std::string& name) const {
    std::vector<std::string> values;
    for (const auto& [variable, value] : movie.variables) {
      if (variable == name) values.push_back(value);
    }
    return values;
  }

  TempFolder temp;
  AppPaths paths;
  ScriptedUi ui;
  RecordingFrame frame;
  RecordingMovie movie;
  ReplyQueue replies;  // before the core: the worker it may start posts here until it stops
  CMainFrameCore core;
};

}  // namespace kovi::test
