// The player's movie as window tests see it: a magazine published by the maker's release flow,
// scripts evaluated in the movie, and what the reader has in front of them.
#pragma once

#include <gtest/gtest.h>
#include <wx/webview.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Kovidesk/publish/ReleaseFlow.h"
#include "Kovidesk/shell/MainFrameCore.h"
#include "fakes/RecordingFrame.h"
#include "fakes/ScriptedUi.h"
#include "support/GuiSession.h"

namespace kovi::test {

// A project with this description, its media laid into the author's library by `media`,
// published by the maker's release flow (in folder) from an installation that has the player and
// the code that plays Flash clips. The magazine is folder/"Spring.Issue.exe".
template <class Media>
std::filesystem::path PublishMagazine(const std::filesystem::path& folder,
                                      const std::string& description, Media media) {
  namespace fs = std::filesystem;
  fs::path base = folder / "maker";
  fs::path installed = base / "SoftWareResources/FlashResources";
  fs::path stage = fs::path(KOVI_TEST_STAGE_DIR) / "SoftWareResources/FlashResources";
  fs::create_directories(installed / "Kovirun");
  fs::copy_file(stage / "Kovirun/Kovirun.exe", installed / "Kovirun/Kovirun.exe");
  fs::copy(stage / "ruffle", installed / "ruffle");
  AppPaths paths(base.string(), (folder / "author").string());
  for (const char* library : {"pictureLib", "videos", "audios", "flash", "temp"})
    fs::create_directories(fs::path(paths.ResourcesFolder()) / library);
  EXPECT_TRUE(media(fs::path(paths.ResourcesFolder()))) << "the project's media could not be made";
  ScriptedUi ui;
  RecordingFrame frame;
  CMainFrameCore core(paths, ui, frame);
  const fs::path magazine = folder / "Spring.Issue";
  ui.publishSettings.push_back(PublishSettings{magazine.string(), "", "", ""});
  core.Release().OnReleaseMagazine();
  core.Release().OnReleaseKovi(description);
  EXPECT_EQ(ui.messages, std::vector<std::string>{});
  return folder / "Spring.Issue.exe";
}

// Scripts run in a movie's web view, answered through the event loop.
class MovieProbe {
 public:
  explicit MovieProbe(wxWebView* view) : m_view(view) {}

  // What a script in the movie evaluates to, as text; nullopt when it failed or gave no answer.
  std::optional<std::string> Evaluate(const std::string& script) {
    std::optional<std::string> result;
    bool answered = false;
    int tag = 0;  // tells this script's result from those of the host's own scripts
    auto handler = [&](wxWebViewEvent& event) {
      if (event.GetClientData() != &tag) {
        event.Skip();
        return;
      }
      answered = true;
      if (!event.IsError()) result = event.GetString().utf8_string();
    };
    m_view->Bind(wxEVT_WEBVIEW_SCRIPT_RESULT, handler);
    m_view->RunScriptAsync(script, &tag);
    GuiSession::WaitUntil([&] { return answered; }, 5000);
    m_view->Unbind(wxEVT_WEBVIEW_SCRIPT_RESULT, handler);
    return result;
  }

  // Asks the movie again and again until its answer satisfies `holds`; the last answer is kept
  // in State() for the failure message.
  template <class Holds>
  bool Await(const std::string& script, Holds holds, int milliseconds = 30000) {
    return GuiSession::WaitUntil(
        [&] {
          m_state = Evaluate(script).value_or("(no answer)");
          return holds(m_state);
        },
        milliseconds);
  }
  const std::string& State() const { return m_state; }

 private:
  wxWebView* m_view;
  std::string m_state;
};

// Holds(part): the movie's answer contains part.
inline auto Holds(std::string part) {
  return [part](const std::string& state) { return state.find(part) != std::string::npos; };
}

// What the reader has in front of them: whether the movie has drawn its first spread, whether
// the page has the keyboard, the spread, what its pages show, and where the page button is on
// the screen (the view's own pixels).
inline constexpr const char* kReaderState = R"((function () {
  const reader = window.koviReader;
  if (!reader) return "";
  const book = reader.bookForTests;
  const shells = book.visibleShells();
  const count = (selector) => shells.reduce((n, s) => n + s.querySelectorAll(selector).length, 0);
  const video = shells.map((s) => s.querySelector("video")).find(Boolean);
  const button = shells.map((s) => s.querySelector(".k-button")).find(Boolean);
  const box = button ? button.getBoundingClientRect() : null;
  return [
    "drawn=" + (document.documentElement.dataset.drawn ? "yes" : "no"),
    "keyboard=" + (document.hasFocus() ? "yes" : "no"),
    "spread=" + book.spread + "/" + book.total,
    "pictures=" + (count("canvas") + shells.reduce((n, s) => n + [...s.querySelectorAll("img")].filter((i) => i.naturalWidth > 0).length, 0)),
    "missing=" + count(".k-missing"),
    "video=" + (video ? (video.readyState >= 2 ? "playing" : "loading:" + video.readyState + ":" + (video.error ? video.error.code : "")) : "none"),
    "sound=" + count(".k-sound"),
    "clip=" + shells.map((s) => s.querySelector(".k-ruffle")).filter(Boolean)
        .map((c) => (c.ruffle && c.ruffle().metadata ? c.ruffle().metadata.width + "x" + c.ruffle().metadata.height
            : "loading[" + (window.RufflePlayer && window.RufflePlayer.newest ? "engine" : "no engine") + " ready=" + c.readyState + "]"))
        .join(",") + ":" + count(".k-type-flash .k-missing"),
    "button=" + (box ? Math.round(box.left + box.width / 2) + "," + Math.round(box.top + box.height / 2) : "none"),
    "text=" + shells.map((s) => s.textContent.trim()).join("|"),
  ].join(" ");
})())";

}  // namespace kovi::test
