/*
 * Turns the program's arguments into one line, tells a command message from a file path, and puts
 * the message's blanks back.
 */
#include "Kovidesk/shell/CommandLine.h"

namespace kovi {

std::string DecodeCommandLine(std::string_view text) {
  static constexpr std::string_view kMarker = "[CDATA!]";
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  for (;;) {
    size_t hit = text.find(kMarker, pos);
    if (hit == std::string_view::npos) break;
    out.append(text.substr(pos, hit - pos));
    out += ' ';
    pos = hit + kMarker.size();
  }
  // Text after the last marker, or the whole text when there is none: "/a[CDATA!]b" gives "/a b".
  out.append(text.substr(pos));
  return out;
}

bool IsCommandLineMessage(std::string_view argument) {
  return argument.starts_with("/") && argument.find('<') != std::string_view::npos;
}

std::string JoinCommandLine(int argc, const char* const* argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return line;
}

}  // namespace kovi
