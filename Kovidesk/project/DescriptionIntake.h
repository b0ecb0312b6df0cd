// Where a description enters the maker from outside (an opened project, a recovery copy, the
// editing movie's answer): it is read once by a conforming XML parser, bounded in depth and with
// no entities, and written back by the maker's one escaping rule, so every later reader of the
// maker (the staging walk above all) reads exactly what the author's parser read.
#pragma once

#include <string>
#include <string_view>

#include "language/TextMarker.h"

namespace kovi {

// The reasons a description is refused, as the author is told them.
inline constexpr const char* kDescriptionNotWellFormed =
    N_("杂志的描述不是格式正确的 XML（{detail}）。");
inline constexpr const char* kDescriptionTooDeep = N_("杂志的描述嵌套超过 {depth} 层，无法读取。");
inline constexpr const char* kDescriptionDefinesEntities =
    N_("杂志的描述在文档类型（DOCTYPE）中定义了实体，为安全起见不予读取。");
inline constexpr const char* kDescriptionTooNew =
    N_("杂志的描述是第 {version} 版格式，这个制作器只认识到第 {known} 版：请用更新的制作器打开。");

struct DescriptionIntake {
  bool ok = false;
  std::string text;     // the description as the maker writes it, when ok
  std::string problem;  // why it was refused, for the author, when not
};

// The description made safe, or refused with the reason. A description of a format version newer
// than the maker knows is refused too: what it means is not the maker's to guess.
DescriptionIntake TakeInDescription(std::string_view text);

// The same for the description file at path (brought to UTF-8 first, see DescriptionEncoding.h),
// which is replaced by the safe text only when that is written whole. False, with problem set,
// when the file cannot be read or written or its description is refused; the file is then as it
// was.
bool TakeInDescriptionFile(const std::string& path, std::string& problem);

}  // namespace kovi
