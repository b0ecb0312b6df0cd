// Texts the author reads, written in the source language (Chinese, UTF-8). Display-free code marks
// them with N_() so that the catalogue's extraction finds them; a window translates them where it
// shows them. A message put together from pieces translates each piece through Tr() as it is made.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#ifndef N_
#define N_(text) text
#endif

namespace kovi {

using TranslateFunction = std::string (*)(const char* text);

// Installed once by a program that has a catalogue; without one, texts stay as written.
void SetTranslateFunction(TranslateFunction translate);
// The text in the program's language.
std::string Tr(const char* text);
// A translated message with named places ("{name}") filled in, so that a translation may put the
// places where its language wants them.
std::string Filled(std::string text,
                   std::initializer_list<std::pair<std::string_view, std::string_view>> places);

}  // namespace kovi
