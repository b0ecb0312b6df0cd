// Which language a program speaks: the author's stored choice, else the desktop's (LANGUAGE,
// LC_ALL, LC_MESSAGES, LANG), else the source language (Chinese). Display-free.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovi {

// The values of the maker's language setting.
inline constexpr const char* kLanguageSystem = "system";
inline constexpr const char* kLanguageChinese = "zh_CN";
inline constexpr const char* kLanguageEnglish = "en";
// The source language: the texts as written, without a catalogue.
inline constexpr const char* kSourceLanguage = kLanguageChinese;
// The languages with a catalogue beside the source language.
const std::vector<std::string>& CatalogueLanguages();

using EnvironmentReader = std::function<std::optional<std::string>(const char* name)>;
std::optional<std::string> ProcessEnvironment(const char* name);

// The language to speak: "zh_CN" or one of CatalogueLanguages(). stored is the maker's setting
// ("system", "zh_CN", "en"; anything else counts as "system").
std::string ChooseLanguage(std::string_view stored, const EnvironmentReader& environment);

// The language the program speaks, as StartTranslations chose it; the source language before.
void SetProgramLanguage(std::string language);
const std::string& ProgramLanguage();

// Where the author's setting is kept: Language= in the user's settings file.
inline constexpr const char* kLanguageSettingName = "Language";

}  // namespace kovi
