#include "language/LanguageChoice.h"

#include <cstdlib>
#include <utility>

#include "language/TextMarker.h"

namespace kovi {

namespace {
TranslateFunction g_translate = nullptr;
std::string g_programLanguage = kSourceLanguage;

// "en_US.UTF-8" -> "en", "zh_TW@x" -> "zh"; "C" and "POSIX" name no language.
std::string LanguageCode(std::string_view locale) {
  const size_t end = locale.find_first_of("_.@-");
  std::string code(locale.substr(0, end));
  if (code == "C" || code == "POSIX") return "";
  return code;
}

// The language we speak for one entry of the desktop's list, or nothing.
std::optional<std::string> Supported(std::string_view locale) {
  const std::string code = LanguageCode(locale);
  if (code.empty()) return std::nullopt;
  if (code == "zh") return std::string(kSourceLanguage);
  for (const std::string& language : CatalogueLanguages()) {
    if (language == code || language == locale) return language;
  }
  return std::nullopt;
}
}  // namespace

void SetProgramLanguage(std::string language) { g_programLanguage = std::move(language); }
const std::string& ProgramLanguage() { return g_programLanguage; }

void SetTranslateFunction(TranslateFunction translate) { g_translate = translate; }

std::string Tr(const char* text) { return g_translate ? g_translate(text) : std::string(text); }

std::string Filled(std::string text,
                   std::initializer_list<std::pair<std::string_view, std::string_view>> places) {
  for (const auto& [place, value] : places) {
    if (size_t at = text.find(place); at != std::string::npos)
      text.replace(at, place.size(), value);
  }
  return text;
}

const std::vector<std::string>& CatalogueLanguages() {
  // The build's list of catalogues, blank-separated.
  static const std::vector<std::string> languages = [] {
    std::vector<std::string> list;
    std::string_view rest = KOVI_CATALOGUE_LANGUAGES;
    while (!rest.empty()) {
      const size_t blank = rest.find(' ');
      if (blank != 0) list.emplace_back(rest.substr(0, blank));
      if (blank == std::string_view::npos) break;
      rest.remove_prefix(blank + 1);
    }
    return list;
  }();
  return languages;
}

std::optional<std::string> ProcessEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::string ChooseLanguage(std::string_view stored, const EnvironmentReader& environment) {
  if (stored == kLanguageChinese) return kSourceLanguage;
  for (const std::string& language : CatalogueLanguages()) {
    if (stored == language) return language;
  }
  // LANGUAGE's list of preferences first (a program started by the maker inherits the maker's
  // language there), then the first of LC_ALL, LC_MESSAGES, LANG that is set, as gettext reads
  // the desktop.
  if (std::optional<std::string> list = environment("LANGUAGE")) {
    std::string_view rest = *list;
    while (!rest.empty()) {
      const size_t colon = rest.find(':');
      if (std::optional<std::string> found = Supported(rest.substr(0, colon))) return *found;
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    std::optional<std::string> value = environment(name);
    if (!value || value->empty()) continue;
    if (std::optional<std::string> found = Supported(*value)) return *found;
    break;
  }
  return kSourceLanguage;
}

}  // namespace kovi
