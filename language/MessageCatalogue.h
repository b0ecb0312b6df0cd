// A compiled gettext catalogue (.mo) read with the standard library alone: what a program says on
// its command line before its window's toolkit starts, or in a program that has no toolkit.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kovi {

class CMessageCatalogue {
 public:
  // Nothing when the bytes are not a whole catalogue of either byte order.
  static std::optional<CMessageCatalogue> FromBytes(std::string_view bytes);
  static std::optional<CMessageCatalogue> FromFile(const std::string& path);

  // The translation of a text as written; null where the catalogue has none (or an empty one).
  const std::string* Find(std::string_view text) const;

 private:
  std::unordered_map<std::string, std::string> m_texts;
};

// Chooses the language as the windows do (stored: the maker's setting, or empty) and, when it is
// not the source language, makes Tr() translate through the catalogue: the one carried in the
// program for that language (language, .mo bytes), else <localeFolder>/<language>/LC_MESSAGES/
// kovi.mo. Returns the language spoken: the source language when no catalogue could be read.
std::string StartCommandLineTranslations(
    std::string_view stored, const std::string& localeFolder,
    const std::vector<std::pair<std::string, std::string_view>>& embedded = {});

}  // namespace kovi
