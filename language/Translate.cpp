#include "language/Translate.h"

#include <wx/arrstr.h>

#include <cstdlib>

#include "language/LanguageChoice.h"
#include "platform/ExecutablePath.h"

namespace kovi {

namespace {
std::string TranslateUtf8(const char* text) { return Translated(text).utf8_string(); }

// The catalogue carried inside the program for one language; every other catalogue (the
// toolkit's) is read from its files as usual.
class CEmbeddedLoader : public wxFileTranslationsLoader {
 public:
  explicit CEmbeddedLoader(std::vector<std::pair<std::string, std::string_view>> catalogues)
      : m_catalogues(std::move(catalogues)) {}
  wxMsgCatalog* LoadCatalog(const wxString& domain, const wxString& lang) override {
    for (const auto& [language, data] : m_catalogues) {
      if (domain == kTextDomain && lang.utf8_string() == language && !data.empty()) {
        return wxMsgCatalog::CreateFromData(
            wxScopedCharBuffer::CreateNonOwned(data.data(), data.size()), domain);
      }
    }
    return wxFileTranslationsLoader::LoadCatalog(domain, lang);
  }
  wxArrayString GetAvailableTranslations(const wxString& domain) const override {
    wxArrayString found = wxFileTranslationsLoader::GetAvailableTranslations(domain);
    if (domain != kTextDomain) return found;
    for (const auto& entry : m_catalogues) {
      if (found.Index(wxString::FromUTF8(entry.first)) == wxNOT_FOUND)
        found.Add(wxString::FromUTF8(entry.first));
    }
    return found;
  }

 private:
  std::vector<std::pair<std::string, std::string_view>> m_catalogues;
};
}  // namespace

std::string StartTranslations(const TranslationSetup& setup) {
  const std::string language = ChooseLanguage(setup.storedChoice, ProcessEnvironment);
  // The web engine reads its language (navigator.language) from here in its own processes.
  setenv("LANGUAGE", language.c_str(), 1);
  const std::string folder =
      setup.localeFolder.empty() ? platform::ExecutableFolder() + "locale" : setup.localeFolder;
  wxFileTranslationsLoader::AddCatalogLookupPathPrefix(wxString::FromUTF8(folder));
  auto* translations = new wxTranslations;
  if (!setup.embeddedCatalogues.empty())
    translations->SetLoader(new CEmbeddedLoader(setup.embeddedCatalogues));
  translations->SetLanguage(wxString::FromUTF8(language));
  translations->AddStdCatalog();
  // The texts as written are Chinese: no catalogue is looked for when that is the language.
  translations->AddCatalog(kTextDomain, wxLANGUAGE_CHINESE_SIMPLIFIED);
  wxTranslations::Set(translations);
  SetTranslateFunction(&TranslateUtf8);
  SetProgramLanguage(language);
  return language;
}

}  // namespace kovi
