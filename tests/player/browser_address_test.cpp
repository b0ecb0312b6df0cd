// What a magazine's "open an address" button may open in the system browser.
#include <gtest/gtest.h>

#include "Kovirun/BrowserAddress.h"

namespace kovi {
namespace {

TEST(BrowserAddressTest, OnlyWebAndMailAddressesLeaveThePlayer) {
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
    EXPECT_EQ(IsBrowserAddress(c.address), c.opens) << '"' << c.address << '"';
    EXPECT_EQ(BrowserAddressFor("openUrl", c.address).has_value(), c.opens) << c.address;
  }
  // A zero inside the argument ends nothing early: the whole argument is judged.
  EXPECT_FALSE(IsBrowserAddress(std::string_view("http://a\0b", 10)));
}

TEST(BrowserAddressTest, OnlyTheOpenUrlCommandOpensAnything) {
  EXPECT_EQ(BrowserAddressFor("openUrl", "https://example.com/"), "https://example.com/");
  for (const char* command : {"openurl", "OpenUrl", "getURL", "quit", "fullscreen", ""})
    EXPECT_FALSE(BrowserAddressFor(command, "https://example.com/")) << command;
}

}  // namespace
}  // namespace kovi
