// The maker's command line: "/" followed by a command message whose blanks are written
// "[CDATA!]", so that the whole message travels as one argument.
#pragma once

#include <string>
#include <string_view>

namespace kovi {

// Whether an argument is such a message: "/" and, somewhere after it, the message's root element
// (a file path has no "<").
bool IsCommandLineMessage(std::string_view argument);
// Every "[CDATA!]" replaced by one blank.
std::string DecodeCommandLine(std::string_view text);
// The text after the program name as the system would pass it: arguments joined by one blank.
std::string JoinCommandLine(int argc, const char* const* argv);

}  // namespace kovi
