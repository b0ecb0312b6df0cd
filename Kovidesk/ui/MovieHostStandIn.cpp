/*
 * Shows an HTML page in a web view and carries strings both ways between it and the host. Movie
 * loads a page; the script injected at document start turns the page's window.kovi.fscommand calls
 * into a JSON pair, which the message handler unpacks for m_handler. SetVariable goes the other
 * way by building a script call. m_bLoaded joins the two: Movie clears it, the loaded event sets
 * it, and SetVariable does nothing while it is false.
 */
#include "Kovidesk/ui/MovieHostStandIn.h"

#include <fstream>
#include <iterator>

#include <wx/sizer.h>

namespace kovi::ui {

namespace {
std::string JsonString(const std::string& text) {
  std::string out = "\"";
  // Unsigned keeps UTF-8 bytes out of the control range: 0xE4 as a signed char would be -28, below
  // 0x20, and be escaped.
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  // U+2028 and U+2029 end a line in older script engines.
  for (const char* separator : {"\xe2\x80\xa8", "\xe2\x80\xa9"}) {
    for (size_t at = out.find(separator); at != std::string::npos; at = out.find(separator, at)) {
      out.replace(at, 3, separator[2] == '\xa8' ? "\\u2028" : "\\u2029");
    }
  }
  return out + "\"";
}
}  // namespace

CMovieHostStandIn::CMovieHostStandIn(wxWindow* parent, wxWindowID id) : wxPanel(parent, id) {
  m_view = wxWebView::New(this, wxID_ANY);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_view, 1, wxEXPAND);
  SetSizer(sizer);
  m_view->AddScriptMessageHandler("koviHost");
  // String() makes both items quoted strings, which the parser below relies on: fscommand("go")
  // without an argument arrives as ["go","undefined"].
  m_view->AddUserScript(
      "window.kovi = window.kovi || {};"
      "window.kovi.fscommand = function(c, a) {"
      "  window.koviHost.postMessage(JSON.stringify([String(c), String(a)])); };",
      wxWEBVIEW_INJECT_AT_DOCUMENT_START);
  m_view->Bind(wxEVT_WEBVIEW_SCRIPT_MESSAGE_RECEIVED, [this](wxWebViewEvent& event) {
    const std::string json = event.GetString().utf8_string();
    // ["command","argument"] as the injected script wrote it.
    wxString text = wxString::FromUTF8(json);
    std::string command, argument;
    // The first closing quote moves field from command to argument and the second ends the loop;
    // brackets and the comma fall outside the strings and are skipped.
    std::string* field = &command;
    bool inString = false;
    for (size_t i = 0; i < json.size(); ++i) {
      char c = json[i];
      if (!inString) {
        if (c == '"') inString = true;
        continue;
      }
      if (c == '\\' && i + 1 < json.size()) {
        char e = json[++i];
        if (e == 'n') *field += '\n';
        else if (e == 't') *field += '\t';
        else if (e == 'r') *field += '\r';
        else if (e == 'u' && i + 4 < json.size()) {
          unsigned code = std::stoul(json.substr(i + 1, 4), nullptr, 16);
          i += 4;
          wxString ch(static_cast<wchar_t>(code));
          *field += ch.utf8_string();
        } else *field += e;
        continue;
      }
      if (c == '"') {
        inString = false;
        if (field == &command) field = &argument;
        else break;
        continue;
      }
      *field += c;
    }
    if (m_handler) m_handler(command, argument);
  });
  m_view->Bind(wxEVT_WEBVIEW_LOADED, [this](wxWebViewEvent&) {
    // Set before the handler runs, so that m_loaded can already call SetVariable.
    m_bLoaded = true;
    if (m_loaded) m_loaded();
  });
}

// The movie files keep their old names whatever they hold: the page is read and shown as HTML.
void CMovieHostStandIn::Movie(const std::string& location) {
  m_bLoaded = false;
  std::ifstream file(location, std::ios::binary);
  if (!file) return;
  std::string page((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // "/a/b.swf" gives "/a/", the base for the page's relative links; with no slash, npos + 1 wraps
  // to 0 and the folder is empty.
  const std::string folder = location.substr(0, location.rfind('/') + 1);
  m_view->SetPage(wxString::FromUTF8(page), wxString::FromUTF8("file://" + folder));
}

void CMovieHostStandIn::SetVariable(const std::string& name, const std::string& value) {
  if (!m_bLoaded) return;
  m_view->RunScriptAsync(wxString::FromUTF8("window.kovi && window.kovi.setVariable && "
                                            "window.kovi.setVariable(" +
                                            JsonString(name) + "," + JsonString(value) + ")"));
}

}  // namespace kovi::ui
