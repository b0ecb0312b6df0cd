/*
 * Turns a Range header and a file size into the inclusive span to send. The header is trimmed,
 * split at its first dash, and each end read as a strict number. Text that does not parse falls
 * back to the whole file; only a well-formed range with nothing to send becomes Unsatisfiable.
 */
#include "moviehost/ByteRange.h"

#include <charconv>
#include <optional>

namespace kovi {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The number must fill the whole view: "12x", a sign or a value beyond 64 bits gives nothing.
std::optional<uint64_t> Number(std::string_view s) {
  if (s.empty()) return std::nullopt;
  uint64_t value = 0;
  auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (error != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

}  // namespace

ByteRange ParseByteRange(std::string_view header, uint64_t size) {
  ByteRange whole;
  header = Trim(header);
  constexpr std::string_view kUnit = "bytes=";
  if (header.substr(0, kUnit.size()) != kUnit) return whole;
  std::string_view rangeList = Trim(header.substr(kUnit.size()));
  if (rangeList.find(',') != std::string_view::npos) return whole;
  size_t dash = rangeList.find('-');
  if (dash == std::string_view::npos) return whole;
  std::string_view from = Trim(rangeList.substr(0, dash));
  std::string_view to = Trim(rangeList.substr(dash + 1));

  ByteRange range;
  range.kind = ByteRange::Kind::Part;
  if (from.empty()) {  // the last N bytes
    auto count = Number(to);
    if (!count) return whole;
    if (*count == 0 || size == 0) return {ByteRange::Kind::Unsatisfiable, 0, 0};
    // "bytes=-500" of 10000 gives 9500 to 9999; a count beyond the size starts at 0.
    range.first = *count >= size ? 0 : size - *count;
    range.last = size - 1;
    return range;
  }
  auto first = Number(from);
  if (!first) return whole;
  // Also catches size 0, so size - 1 below cannot wrap.
  if (*first >= size) return {ByteRange::Kind::Unsatisfiable, 0, 0};
  range.first = *first;
  range.last = size - 1;
  if (!to.empty()) {
    auto last = Number(to);
    if (!last || *last < *first) return whole;
    // "bytes=100-5000" of 1000 is cut to 100 to 999.
    if (*last < range.last) range.last = *last;
  }
  return range;
}

}  // namespace kovi
