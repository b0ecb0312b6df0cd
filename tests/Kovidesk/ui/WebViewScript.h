// A script run in a web view of a window test, its result waited for on the event loop.
#pragma once

#include <wx/webview.h>

#include <optional>
#include <string>

#include "support/GuiSession.h"

namespace kovi::test {

// The script's result as text, "<error>" when it threw; nothing when no answer came in time.
inline std::optional<std::string> EvaluateScript(wxWebView* view, const std::string& script) {
  std::optional<wxString> result;
  int tag = 0;
  auto handler = [&](wxWebViewEvent& event) {
    if (event.GetClientData() == &tag)
      result = event.IsError() ? wxString("<error>") : event.GetString();
    else
      event.Skip();
  };
  view->Bind(wxEVT_WEBVIEW_SCRIPT_RESULT, handler);
  view->RunScriptAsync(wxString::FromUTF8(script), &tag);
  GuiSession::WaitUntil([&] { return result.has_value(); }, 5000);
  view->Unbind(wxEVT_WEBVIEW_SCRIPT_RESULT, handler);
  if (!result) return std::nullopt;
  return result->utf8_string();
}

}  // namespace kovi::test
