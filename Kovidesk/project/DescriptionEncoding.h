// Descriptions written by the Windows makers, brought to UTF-8 once, when a project is opened.
// They stored "koviInfo.xml" in code page 936 (GBK), some with a declaration that says so.
#pragma once

#include <string>
#include <string_view>

namespace kovi {

// The description as UTF-8. A text whose XML declaration names gb2312 or gbk, or that has no
// declared encoding (or declares UTF-8) but is not valid UTF-8, is read as code page 936; one that
// declares gb18030 is read as GB18030. After the conversion the declaration's encoding says
// "UTF-8". Any other text, and one that does not convert, comes back unchanged, so the result of
// this function is always left as it is by a second call.
std::string DescriptionAsUtf8(std::string_view text);

// Rewrites the description file at path as UTF-8 when it needs it, replacing the file only once
// the new text is complete. False when the file cannot be read or the new one cannot be written.
bool ConvertDescriptionFile(const std::string& path);

}  // namespace kovi
