// A project archive as a maker on another base folder saves it: the description with these media
// (library path, bytes) in its libraries, written to `archive`. Returns the archive's path.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "Kovidesk/project/ProjectFlows.h"
#include "Kovidesk/shell/MainFrameCore.h"
#include "TempFolder.h"
#include "fakes/RecordingFrame.h"
#include "fakes/ScriptedUi.h"

namespace kovi::test {

inline std::string SaveProjectElsewhere(
    const std::filesystem::path& authorBase, const std::filesystem::path& archive,
    const std::string& text, const std::vector<std::pair<std::string, std::string>>& media) {
  AppPaths paths(authorBase.string());
  for (const char* folder : {"pictureLib", "videos", "temp"})
    std::filesystem::create_directories(std::filesystem::path(paths.ResourcesFolder()) / folder);
  for (const auto& [name, content] : media)
    WriteFile(std::filesystem::path(paths.ResourcesFolder()) / name, content);
  ScriptedUi ui;
  RecordingFrame frame;
  CMainFrameCore core(paths, ui, frame);
  core.ProjectFlows().StartSave(archive.string(), text);
  EXPECT_TRUE(ui.messages.empty());
  return core.MagazinePath();
}

}  // namespace kovi::test
