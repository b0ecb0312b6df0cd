// A maker core on a temporary base folder with the resource tree's libraries, a recording movie
// attached, and scripted modal and frame services.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Kovidesk/media/ConversionJobs.h"
#include "Kovidesk/media/MediaImporter.h"
#include "Kovidesk/shell/MainFrameCore.h"
#include "TempFolder.h"
#include "fakes/RecordingFrame.h"
#include "fakes/RecordingMovie.h"
#include "fakes/ReplyQueue.h"
#include "fakes/ScriptedUi.h"

namespace kovi::test {

// Meant as a second base beside ::testing::Test, which gives each test its own folder, fakes and
// core. Members are destroyed in reverse order, so core must stay last: it is handed ui, frame,
// movie and replies and has to go before them.
class MediaFixture {
 public:
  MediaFixture() {
    // Only the resource folder itself is made; tests rely on a library folder such as pictureLib
    // being absent until something is written there.
    std::filesystem::create_directories(Resources());
    // The three fakes write to one journal, so a test can check the order of events between them,
    // such as a frame post before a movie variable.
    ui.journal = frame.journal = movie.journal = &journal;
    core = std::make_unique<CMainFrameCore>(AppPaths(temp.base()), ui, frame);
    core->AttachEditFlash(&movie);
    core->Jobs().SetReplyTarget(&replies);
  }

  std::filesystem::path Resources() const {
    return temp.path() / "SoftWareResources" / "FlashResources";
  }
  std::filesystem::path Outside() const { return temp.path() / "outside"; }
  // What the movie was told through "clsCommunicateToVc.addFile", in order.
  std::vector<std::string> Answers() const { return movie.ValuesOf("clsCommunicateToVc.addFile"); }

  TempFolder temp;
  std::vector<std::string> journal;
  ScriptedUi ui;
  RecordingFrame frame;
  RecordingMovie movie;
  ReplyQueue replies;
  std::unique_ptr<CMainFrameCore> core;
};

// Both arguments go in as they are, so a caller must pass a path already escaped: "b &amp; c.jpg"
// for a file named "b & c.jpg".
inline std::string Answer(const std::string& name, const std::string& path) {
  return "<command><name>" + name + "</name><params><param name=\"picturePath\" value=\"" + path +
         "\" /></params></command>";
}
inline std::string VideoAnswer(const std::string& picture, const std::string& video) {
  return "<command><name>onVideoPanelAddVideo</name><params><param name=\"picturePath\" value=\"" +
         picture + "\" /><param name=\"videoPath\" value=\"" + video + "\" /></params></command>";
}
inline std::string FlashAnswer(const std::string& picture, const std::string& flash) {
  return "<command><name>oFlashPanelAddFlash</name><params><param name=\"picturePath\" value=\"" +
         picture + "\" /><param name=\"flashPath\" value=\"" + flash + "\" /></params></command>";
}

}  // namespace kovi::test
