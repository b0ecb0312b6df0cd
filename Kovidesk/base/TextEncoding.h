// Text written by the older Windows makers, brought to UTF-8. Every text this suite writes is
// UTF-8; archive entry names, descriptions and payload names made on Windows are in code page 936
// (GBK). The conversion is the C library's iconv: no table of our own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kovi {

// Code page names as iconv knows them.
inline constexpr const char* kCodePage936 = "CP936";
inline constexpr const char* kCodePageGb18030 = "GB18030";

// Well-formed UTF-8: no stray continuation byte, no overlong form, no surrogate, nothing above
// U+10FFFF. Plain ASCII is UTF-8.
bool IsValidUtf8(std::string_view text);

// The text converted from codePage to UTF-8; nullopt when it holds a byte sequence the code page
// does not define (or ends inside a character), or when iconv does not know the code page.
std::optional<std::string> ToUtf8(std::string_view text, const char* codePage);

// A name for a person to read: UTF-8 as it is, otherwise read as code page 936; bytes that are
// neither, and control characters, escaped (language/PrintableText.h).
std::string ReadableName(std::string_view name);

}  // namespace kovi
