/*
 * Writes the HTML page that starts Ruffle on one movie and passes its fscommands to window.kovi.
 */
#include "moviehost/RuffleHostPage.h"

#include "moviehost/JsonString.h"

namespace kovi {

std::string RuffleHostPage(std::string_view swfUrl, std::string_view ruffleFolderUrl) {
  std::string folder = JsonStringLiteral(ruffleFolderUrl);
  // The order inside the page matters: the configuration stands before ruffle.js so that it is
  // there when Ruffle starts, and the player is created after the stage element exists. If Ruffle
  // did not load, the script returns and the page stays white. The empty setVariable is set only
  // where none exists.
  std::string page = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8">
<style>html,body{margin:0;height:100%;overflow:hidden;background:#fff}#stage{width:100%;height:100%}</style>
<script>
window.RufflePlayer = window.RufflePlayer || {};
window.RufflePlayer.config = {
  publicPath: )" + folder +
                     R"(,
  autoplay: "on", unmuteOverlay: "hidden", splashScreen: false, contextMenu: "off",
  letterbox: "on", allowNetworking: "none", openUrlMode: "deny", upgradeToHttps: false,
  warnOnUnsupportedContent: false, logLevel: "error"
};
window.kovi = window.kovi || {};
if (!window.kovi.setVariable) window.kovi.setVariable = function (name, value) {};
</script>
<script src=)" + JsonStringLiteral(std::string(ruffleFolderUrl) + "ruffle.js") +
                     R"(></script>
</head><body><div id="stage"></div>
<script>
(function () {
  var ruffle = window.RufflePlayer && window.RufflePlayer.newest && window.RufflePlayer.newest();
  if (!ruffle) return;
  var player = ruffle.createPlayer();
  player.style.width = "100%";
  player.style.height = "100%";
  player.onFSCommand = function (command, argument) {
    if (window.kovi && window.kovi.fscommand) window.kovi.fscommand(String(command), String(argument));
    return true;
  };
  document.getElementById("stage").appendChild(player);
  player.load({ url: )" +
                     JsonStringLiteral(swfUrl) + R"( });
})();
</script></body></html>
)";
  return page;
}

}  // namespace kovi
