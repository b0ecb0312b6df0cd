// The language a magazine is written in, for the exported page's `lang` (what search engines and
// screen readers go by): the description's own `lang` where the author set one, else a guess
// from the magazine's words.
#pragma once

#include <string>
#include <string_view>

#include "Kovidesk/publish/WebSitePage.h"

namespace kovi {

// A language tag as HTML takes it ("en", "zh-CN", "pt-BR"): letters, then parts of letters and
// digits after hyphens.
bool IsLanguageTag(std::string_view tag);

// The guess: the script most of the words are written in (a Han, kana or Hangul character counts
// as three Latin letters, about a word's worth). Han is Chinese ("zh-CN") unless kana are among
// it (Japanese), Hangul is Korean; Latin letters are English where English's commonest words are
// among them. Anything else, or no words at all, is unknown: "".
std::string GuessLanguage(const MagazineTexts& texts);

// The description's `lang` when it is a language tag, else the guess.
std::string MagazineLanguage(const MagazineTexts& texts);

// The description with the author's language as its root's `lang`, so that the page and the player
// say it; the description as it is where `tag` is empty or no language tag.
std::string WithLanguage(std::string description, std::string_view tag);

}  // namespace kovi
