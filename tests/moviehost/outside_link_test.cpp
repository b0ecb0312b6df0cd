// What a movie may open in the system browser: the one rule its links and its buttons share.
#include <gtest/gtest.h>

#include "moviehost/OutsideLink.h"

namespace kovi {
namespace {

TEST(OutsideLinkTest, OnlyWebAndMailAddressesLeaveTheMovie) {
  struct Case {
    const char* address;
    bool opens;
  } cases[] = {
      {"http://example.com", true},
      {"HTTPS://Example.com/a?b=1#c", true},
      {"https://例子.测试/页", true},
      {"mailto:editor@example.com", true},
      {"MailTo:editor@example.com?subject=Hi", true},
      {"", false},
      {"http://", false},              // no host
      {"https:///etc/passwd", false},  // no host
      {"http:example.com", false},
      {"//example.com", false},
      {"mailto:", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"data:text/html,<b>x</b>", false},
      {"kovi-player://magazine/koviInfo.xml", false},
      {"kovi://res/koviFlashMake.swf", false},
      {"ftp://example.com", false},
      {"httpx://example.com", false},
      {" http://example.com", false},  // spaces and control characters anywhere
      {"http://exa mple.com", false},
      {"http://example.com\n", false},
      {"http://example.com\x7f", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsOutsideLink(c.address), c.opens) << '"' << c.address << '"';
  }
  // A zero inside the address ends nothing early: the whole address is judged.
  EXPECT_FALSE(IsOutsideLink(std::string_view("http://a\0b", 10)));
}

}  // namespace
}  // namespace kovi
