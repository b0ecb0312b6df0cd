// The marker of every text a window shows: _("中文") takes the text as written (UTF-8, the source
// language) and gives it in the program's language through the "kovi" catalogue. The conversion
// never goes through the C library's locale, so it is right with any LANG or none.
// N_("中文") only marks a text for the catalogue (tables translated where they are shown).
#pragma once

#include <wx/string.h>
#include <wx/translation.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "language/TextMarker.h"

#undef _
#define _(text) ::kovi::Translated(text)

namespace kovi {

inline constexpr const char* kTextDomain = "kovi";

inline wxString Translated(const char* text) {
  return wxGetTranslation(wxString::FromUTF8(text), kTextDomain);
}
inline wxString Translated(const std::string& text) { return Translated(text.c_str()); }

// What a program starts its catalogues with.
struct TranslationSetup {
  // The author's stored choice ("system", "zh_CN", "en"); empty: follow the desktop.
  std::string storedChoice;
  // Folder holding <language>/LC_MESSAGES/kovi.mo; empty: "locale" beside the executable.
  std::string localeFolder;
  // Catalogues carried inside the program (language, the .mo file's bytes), used in place of the
  // files: a published magazine is one file.
  std::vector<std::pair<std::string, std::string_view>> embeddedCatalogues;
};

// Installs the toolkit's translations with our catalogue and the toolkit's own ("wxstd") in the
// chosen language, makes Tr() translate, and sets LANGUAGE so the web engine's processes (started
// later, inheriting it) speak the same language. Returns the language chosen.
std::string StartTranslations(const TranslationSetup& setup = {});

}  // namespace kovi
