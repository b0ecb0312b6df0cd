/*
 * Works out how much one unpacking may write and words the message when it stops. FromEnvironment
 * gives the limits, BudgetFor turns them into one byte budget for a given archive and target
 * folder, and UnpackStopMessage reports from both. The budget carries the bound that set it, so
 * the message can name the reason that applied. Pass the same limits and budget to the message as
 * were enforced, or its numbers will be wrong.
 */
#include "Kovidesk/project/UnpackLimits.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "language/TextMarker.h"

namespace kovi {

namespace {

constexpr const char* kSettingName = "KOVI_UNPACK_LIMITS";

// "name=value" pairs separated by commas; a value that is no number is ignored.
void Lower(std::string_view setting, UnpackLimits& limits) {
  while (!setting.empty()) {
    size_t comma = setting.find(',');
    std::string_view pair = setting.substr(0, comma);
    // The pair is cut off before it is checked, so that a malformed one skipped by continue cannot
    // hold the loop in place.
    setting = comma == std::string_view::npos ? std::string_view() : setting.substr(comma + 1);
    size_t equals = pair.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view name = pair.substr(0, equals);
    const std::string value(pair.substr(equals + 1));
    char* end = nullptr;
    const unsigned long long number = std::strtoull(value.c_str(), &end, 10);
    if (value.empty() || *end != '\0') continue;
    // Taking the minimum means a setting can only tighten: "ratio=10" turns 200 into 10, while
    // "ratio=500" leaves 200.
    auto lower = [&](uint64_t& field) { field = std::min<uint64_t>(field, number); };
    if (name == "bytes")
      lower(limits.ceilingBytes);
    else if (name == "ratio")
      lower(limits.ratio);
    else if (name == "entries")
      lower(limits.entries);
    else if (name == "free")
      lower(limits.freeBytes);
    else if (name == "nesting")
      limits.nesting = std::min<int>(limits.nesting, static_cast<int>(std::min(number, 1000ull)));
  }
}

// A size for people: bytes up to 10 KiB, then KiB, MiB or GiB.
std::string Size(uint64_t bytes) {
  const char* units[] = {"KiB", "MiB", "GiB"};
  // 10239 gives "10239 B" and 10240 gives "10 KiB". Rounding comes after the unit is chosen, so
  // 1048575 reads "1024 KiB" and 1048576 reads "1 MiB".
  if (bytes < 10240) return std::to_string(bytes) + " B";
  double value = static_cast<double>(bytes) / 1024;
  int unit = 0;
  while (unit < 2 && value >= 1024) {
    value /= 1024;
    ++unit;
  }
  return std::to_string(static_cast<uint64_t>(value + 0.5)) + " " + units[unit];
}

}  // namespace

UnpackLimits UnpackLimits::FromEnvironment() {
  UnpackLimits limits;
  if (const char* setting = std::getenv(kSettingName)) Lower(setting, limits);
  return limits;
}

// Starts from the ceiling and lets the archive's allowance, then the disk, take over only when
// strictly smaller; on a tie the earlier bound stays the reported one.
UnpackBudget BudgetFor(const UnpackLimits& limits, uint64_t archiveBytes,
                       const std::string& folder) {
  UnpackBudget budget;
  budget.archiveBytes = archiveBytes;
  budget.bytes = limits.ceilingBytes;
  budget.bound = UnpackStop::TotalCeiling;
  // The division tests for overflow before multiplying, and the maximum with 1 keeps it from
  // dividing by zero. With the defaults a 10 MiB archive may write 10 * 50 + 256 = 756 MiB; beyond
  // about 1306 MiB of archive the 64 GiB ceiling is the smaller.
  const uint64_t forArchive =
      archiveBytes > (UINT64_MAX - limits.allowanceBytes) /
                         std::max<uint64_t>(limits.bytesPerArchiveByte, 1)
          ? UINT64_MAX
          : archiveBytes * limits.bytesPerArchiveByte + limits.allowanceBytes;
  if (forArchive < budget.bytes) {
    budget.bytes = forArchive;
    budget.bound = UnpackStop::TotalForArchive;
  }
  struct statvfs fs {};
  // When the free space cannot be measured, UINT64_MAX stands for unknown and the disk sets no
  // bound, unless limits.freeBytes is lower.
  budget.freeBytes = statvfs(folder.c_str(), &fs) == 0
                         ? static_cast<uint64_t>(fs.f_bavail) * fs.f_frsize
                         : UINT64_MAX;
  budget.freeBytes = std::min(budget.freeBytes, limits.freeBytes);
  if (budget.freeBytes != UINT64_MAX) {
    // With 1 GiB free the reserve is 64 MiB, leaving 960 MiB; from 4 GiB upwards it stays at 256
    // MiB.
    const uint64_t usable =
        budget.freeBytes - std::min<uint64_t>(budget.freeBytes / 16, 256ull << 20);
    if (usable < budget.bytes) {
      budget.bytes = usable;
      budget.bound = UnpackStop::TotalForDisk;
    }
  }
  return budget;
}

std::string UnpackStopMessage(UnpackStop stop, const UnpackLimits& limits,
                              const UnpackBudget& budget, const std::string& name) {
  // Each template is translated first and filled afterwards, so translations must keep the
  // placeholders in braces as they are. None has no message and gives an empty string.
  switch (stop) {
    case UnpackStop::TotalForArchive:
      return Filled(Tr(N_("项目没有打开：展开的内容超过了 {limit}，对 {archive} "
                          "大小的项目文件来说太多了（像是压缩炸弹）。已写出的文件都已删除。")),
                    {{"{limit}", Size(budget.bytes)}, {"{archive}", Size(budget.archiveBytes)}});
    case UnpackStop::TotalForDisk:
      return Filled(Tr(N_("项目没有打开：磁盘空间不够（可用 {free}，展开的内容超过了 "
                          "{limit}）。已写出的文件都已删除。")),
                    {{"{free}", Size(budget.freeBytes)}, {"{limit}", Size(budget.bytes)}});
    case UnpackStop::TotalCeiling:
      return Filled(Tr(N_("项目没有打开：展开的内容超过了上限 {limit}。已写出的文件都已删除。")),
                    {{"{limit}", Size(budget.bytes)}});
    case UnpackStop::Ratio:
      return Filled(Tr(N_("项目没有打开：{name} 展开后超过它压缩大小的 {ratio} "
                          "倍（像是压缩炸弹）。已写出的文件都已删除。")),
                    {{"{name}", name}, {"{ratio}", std::to_string(limits.ratio)}});
    case UnpackStop::Nesting:
      return Filled(
          Tr(N_("项目没有打开：{name} 中的压缩包嵌套超过 {depth} 层。已写出的文件都已删除。")),
          {{"{name}", name}, {"{depth}", std::to_string(limits.nesting)}});
    case UnpackStop::Entries:
      return Filled(Tr(N_("项目没有打开：其中的文件超过 {count} 个。已写出的文件都已删除。")),
                    {{"{count}", std::to_string(limits.entries)}});
    case UnpackStop::DuplicateName:
      return Filled(
          Tr(N_("项目没有打开：其中有两项都落在同一个名字 {name} 上，无法知道该用哪一个。")),
          {{"{name}", name}});
    case UnpackStop::UndecodableName:
      return Filled(Tr(N_("项目没有打开：其中一项的名字无法读出（{name}）。")), {{"{name}", name}});
    case UnpackStop::None:
      break;
  }
  return {};
}

}  // namespace kovi
