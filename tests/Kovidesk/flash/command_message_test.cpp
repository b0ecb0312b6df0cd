#include <gtest/gtest.h>

#include <limits>

#include "Kovidesk/flash/CommandMessage.h"

namespace kovi {
namespace {

// name|group name=value [param=value ...] {templetData}|...
std::string Describe(const CCommandMessage& message) {
  std::string out = message.name;
  for (const CCommandParams& group : message.groups) {
    out += "|" + group.name + "=" + group.value + " [";
    for (const CCommandParam& param : group.params) out += param.name + "=" + param.value + ";";
    out += "] {" + group.templetData + "}";
  }
  return out;
}

struct ParseCase {
  const char* text;
  const char* expected;
};

TEST(CommandMessageTest, ParsesTheProtocolsShapes) {
  const ParseCase cases[] = {
      // Any root name; the command line's leading "/" is skipped.
      {"<root><name>onGetTextColor</name></root>", "onGetTextColor"},
      {"/<command><name>x</name></command>", "x"},
      // A group with name and value and no children; with an empty name the value is not read.
      {"<command><name>n</name><params name=\"g\" value=\"v\" /></command>", "n|g=v [] {}"},
      {"<command><name>n</name><params name=\"\" value=\"v\"></params></command>", "n|= [] {}"},
      // Blanks around names, values and the command name go; blanks inside stay.
      {"<command><name> \t a b\n</name><params name=\" g \" value=\" v w \">"
       "<param name=\"  p q \" value=\"\r 1 2 \" /></params></command>",
       "a b|g=v w [p q=1 2;] {}"},
      // Groups and params in document order; template data after the params, kept untrimmed.
      {"<command><name>t</name><params><param name=\"a\" value=\"1\" /><param name=\"b\" "
       "value=\"2\" />"
       "<templetData> <![CDATA[<e a=\"1\"/>]]></templetData></params><params><param name=\"c\" "
       "value=\"3\" />"
       "</params></command>",
       "t|= [a=1;b=2;] {<e a=\"1\"/>}|= [c=3;] {}"},
      {"<command><name>t</name><params><templetData> d &amp; e </templetData></params></command>",
       "t|= [] { d & e }"},
      // Template data before the params is not found; params before the name are not either.
      {"<command><name>t</name><params><templetData>d</templetData><param name=\"a\" value=\"1\" />"
       "</params></command>",
       "t|= [a=1;] {}"},
      {"<command><params><param name=\"a\" value=\"1\" /></params><name>late</name></command>",
       "late"},
      // Entities in values are read back.
      {"<command><name>n</name><params><param name=\"p\" value=\"a&amp;b&lt;c&quot;d\" "
       "/></params></command>",
       "n|= [p=a&b<c\"d;] {}"},
      // Not well-formed, or empty.
      {"<command><name>x</name>", ""},
      {"not xml at all", ""},
      {"", ""},
  };
  for (const ParseCase& c : cases) {
    EXPECT_EQ(Describe(ParseCommandMessage(c.text)), c.expected) << c.text;
  }
}

TEST(CommandMessageTest, TemplateEditorChannelSkipsTemplateData) {
  const char* text =
      "<command><name>t</name><params><templetData>d</templetData></params></command>";
  EXPECT_EQ(Describe(ParseCommandMessage(text, TempletData::Skip)), "t|= [] {}");
}

TEST(CommandMessageTest, LeadingNumbers) {
  const struct {
    const char* text;
    int64_t value;
  } cases[] = {
      {"12ab", 12},
      {"ab", 0},
      {"", 0},
      {"  \t7", 7},
      {"-3x", -3},
      {"+4", 4},
      {"1 2", 1},
      {"99999999999999999999", std::numeric_limits<int64_t>::max()},
      {"-99999999999999999999", std::numeric_limits<int64_t>::min()},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadLeadingInteger(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace kovi
