// A maker core on a temporary base folder with the resource folders it expects, a recording
// editing movie and scripted answers.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Kovidesk/media/ConversionJobs.h"
#include "Kovidesk/shell/MainFrameCore.h"
#include "Kovithreads/FfmpegWork.h"
#include "Kovithreads/MovieRenderer.h"
#include "Kovithreads/ThreadManager.h"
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

  // The built player, where publishing takes it from.
  void InstallPlayerStub() {
    std::filesystem::create_directories(std::filesystem::path(paths.PlayerStub()).parent_path());
    std::filesystem::copy_file(std::filesystem::path(KOVI_TEST_STAGE_DIR) /
                                   "SoftWareResources/FlashResources/Kovirun/Kovirun.exe",
                               paths.PlayerStub());
  }

  // The long work runs on a real worker that draws covers with the base folder's "KoviRender"
  // and answers into replies.
  void DrawCoversWithTheBaseFoldersRenderer(std::chrono::seconds timeLimit) {
    core.Jobs().SetReplyTarget(&replies);
    std::string renderer = paths.BaseFolder() + "KoviRender";
    core.Jobs().SetWorkerFactory([renderer, timeLimit](threads::IReplyTarget& target) {
      auto work = std::make_unique<threads::CFfmpegMediaWork>(
          threads::FfmpegSettings{},
          std::make_unique<threads::CProgramMovieRenderer>(renderer, timeLimit));
      return std::make_unique<threads::CThreadManager>(target, std::move(work),
                                                       threads::WorkerPriority::Normal);
    });
  }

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
