/*
 * Loads a compiled gettext catalogue into a hash map and answers command-line texts from it. File
 * contents go through the same bounds-checked parser as bytes carried in the program, and one bad
 * entry rejects the whole catalogue. The start routine fills a single file-level catalogue first
 * and only then installs the lookup behind Tr(), so a failed load leaves the translate function
 * and program language as they were.
 */
#include "language/MessageCatalogue.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

#include "language/LanguageChoice.h"
#include "language/TextMarker.h"

namespace kovi {

namespace {

// The .mo magic as a reader of the file's own byte order sees it; read as 0xde120495, it means
// every word must be swapped.
constexpr uint32_t kMagic = 0x950412de;

uint32_t Swapped(uint32_t value) {
  return (value >> 24) | ((value >> 8) & 0xff00u) | ((value << 8) & 0xff0000u) | (value << 24);
}

// Kept at file level because TranslateFunction is a plain function pointer and cannot carry a
// catalogue with it.
std::optional<CMessageCatalogue> g_commandLineCatalogue;

std::string TranslateFromCatalogue(const char* text) {
  const std::string* found = g_commandLineCatalogue ? g_commandLineCatalogue->Find(text) : nullptr;
  return found != nullptr ? *found : std::string(text);
}

}  // namespace

std::optional<CMessageCatalogue> CMessageCatalogue::FromBytes(std::string_view bytes) {
  auto word = [&](size_t at, bool swap) -> std::optional<uint32_t> {
    // The first test keeps the subtraction from wrapping: with 20 bytes, offset 18 leaves 2 and
    // gives nothing.
    if (at > bytes.size() || bytes.size() - at < 4) return std::nullopt;
    uint32_t value;
    std::memcpy(&value, bytes.data() + at, 4);
    return swap ? Swapped(value) : value;
  };
  const std::optional<uint32_t> magic = word(0, false);
  if (!magic || (*magic != kMagic && Swapped(*magic) != kMagic)) return std::nullopt;
  const bool swap = *magic != kMagic;
  const std::optional<uint32_t> count = word(8, swap), originals = word(12, swap),
                                translations = word(16, swap);
  if (!count || !originals || !translations) return std::nullopt;
  // A text's length and offset, checked against the bytes there are.
  auto text = [&](uint32_t table, uint32_t index) -> std::optional<std::string_view> {
    // Each table entry is 8 bytes, length then offset: entry 3 of a table at 28 starts at 52, with
    // its offset word at 56.
    const size_t entry = static_cast<size_t>(table) + static_cast<size_t>(index) * 8;
    const std::optional<uint32_t> length = word(entry, swap), offset = word(entry + 4, swap);
    if (!length || !offset || *offset > bytes.size() || bytes.size() - *offset < *length)
      return std::nullopt;
    return bytes.substr(*offset, *length);
  };
  CMessageCatalogue catalogue;
  // The count needs no check of its own: an entry beyond the bytes fails in text() and ends the
  // parse.
  for (uint32_t index = 0; index < *count; ++index) {
    const std::optional<std::string_view> original = text(*originals, index);
    const std::optional<std::string_view> translation = text(*translations, index);
    if (!original || !translation) return std::nullopt;
    // The header (empty original) and plural forms (original and plural joined by a zero) are
    // not what the command line says.
    if (original->empty() || original->find('\0') != std::string_view::npos || translation->empty())
      continue;
    // Copies both texts, so the catalogue does not depend on bytes afterwards; for a repeated
    // original the first translation stays.
    catalogue.m_texts.emplace(*original, *translation);
  }
  return catalogue;
}

std::optional<CMessageCatalogue> CMessageCatalogue::FromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return FromBytes(bytes);
}

// The pointer leads into the map and is valid only as long as this catalogue lives.
const std::string* CMessageCatalogue::Find(std::string_view text) const {
  auto found = m_texts.find(std::string(text));
  return found != m_texts.end() ? &found->second : nullptr;
}

std::string StartCommandLineTranslations(
    std::string_view stored, const std::string& localeFolder,
    const std::vector<std::pair<std::string, std::string_view>>& embedded) {
  const std::string language = ChooseLanguage(stored, ProcessEnvironment);
  if (language == kSourceLanguage) return language;
  g_commandLineCatalogue.reset();
  for (const auto& [carried, bytes] : embedded) {
    if (carried == language) g_commandLineCatalogue = CMessageCatalogue::FromBytes(bytes);
  }
  // Also reached when the carried catalogue did not parse, so the file serves as a second try.
  if (!g_commandLineCatalogue)
    g_commandLineCatalogue =
        CMessageCatalogue::FromFile(localeFolder + "/" + language + "/LC_MESSAGES/kovi.mo");
  if (!g_commandLineCatalogue) return kSourceLanguage;
  SetTranslateFunction(&TranslateFromCatalogue);
  SetProgramLanguage(language);
  return language;
}

}  // namespace kovi
