// A command message as the host reads it: a small XML text whose root element (of any name)
// holds a "name" element and then any number of "params" groups of "param" elements.
//
//   <command><name>executkovi</name>
//     <params><param name="hwnd" value="1234" /><param name="authorname" value="li" /></params>
//   </command>
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kovi {

struct CCommandParam {
  std::string name;   // trimmed
  std::string value;  // trimmed
};

struct CCommandParams {
  std::string name;   // trimmed "name" attribute of the group; empty when absent
  std::string value;  // trimmed "value" attribute, read only when the name is not empty
  std::vector<CCommandParam> params;
  std::string templetData;  // content of a "templetData" child after the params, untrimmed
};

struct CCommandMessage {
  std::string name;  // trimmed content of "name"; empty when there is none
  std::vector<CCommandParams> groups;
};

// Which channel a message came from: only the editing movie's messages carry template data.
enum class TempletData { Read, Skip };

// Anything before the root element (such as the "/" of a command line) is skipped. A text that is
// not well-formed gives an empty message.
CCommandMessage ParseCommandMessage(std::string_view text,
                                    TempletData templetData = TempletData::Read);

// Blanks, tabs, line feeds, carriage returns, vertical tabs and form feeds removed at both ends.
std::string Trim(std::string_view text);

// A decimal number at the start of text: leading white space skipped, an optional sign, then
// digits up to the first other character; 0 when there are none. Saturates instead of overflowing.
int64_t ReadLeadingInteger(std::string_view text);

}  // namespace kovi
