/*
 * Turns command text into a name and parameter groups, and provides the trimming and number
 * reading that go with it. ParseCommandMessage walks a single document position through the root,
 * then "name", then each "params" group, so its lookups depend on their order. It returns whatever
 * was gathered when a step finds nothing.
 */
#include "Kovidesk/flash/CommandMessage.h"

#include <limits>

#include "Kovidesk/xml/XmlDocument.h"

namespace kovi {

namespace {
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
}  // namespace

std::string Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

int64_t ReadLeadingInteger(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  // One sign at most is consumed, so "-+5" stops at the plus and gives 0.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    int digit = text[i] - '0';
    // Tested before multiplying, so the next line cannot overflow. With value at
    // 922337203685477580, a digit 7 still fits and gives the maximum, while 8 saturates; after a
    // minus sign that 8 gives the minimum, which is the exact result.
    if (value > (kMax - digit) / 10) return negative ? std::numeric_limits<int64_t>::min() : kMax;
    value = value * 10 + digit;
  }
  return negative ? -value : value;
}

CCommandMessage ParseCommandMessage(std::string_view text, TempletData templetData) {
  CCommandMessage message;
  CXmlDocument doc;
  if (!doc.Parse(text)) return message;
  doc.ResetPosition();
  if (!doc.FindNext() || !doc.EnterElement()) return message;

  if (doc.FindNext("name")) message.name = Trim(doc.GetContent());
  // A message without groups still keeps the name read above.
  if (!doc.FindNext("params")) return message;
  do {
    CCommandParams group;
    std::string groupName = doc.GetAttribute("name");
    if (!groupName.empty()) {
      group.name = Trim(groupName);
      group.value = Trim(doc.GetAttribute("value"));
    }
    while (doc.FindNextChild("param")) {
      group.params.push_back(
          {Trim(doc.GetChildAttribute("name")), Trim(doc.GetChildAttribute("value"))});
    }
    if (templetData == TempletData::Read && doc.FindNextChild("templetData")) {
      group.templetData = doc.GetChildContent();
    }
    message.groups.push_back(std::move(group));
  } while (doc.FindNext("params"));
  return message;
}

}  // namespace kovi
