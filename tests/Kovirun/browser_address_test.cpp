// What a magazine's "open an address" button may open in the system browser.
#include <gtest/gtest.h>

#include "Kovirun/BrowserAddress.h"

namespace kovi {
namespace {

TEST(BrowserAddressTest, OnlyTheOpenUrlCommandWithAnOutsideLinkOpensAnything) {
  EXPECT_EQ(BrowserAddressFor("openUrl", "https://example.com/"), "https://example.com/");
  EXPECT_EQ(BrowserAddressFor("openUrl", "MailTo:editor@example.com"), "MailTo:editor@example.com");
  for (const char* command : {"openurl", "OpenUrl", "getURL", "quit", "fullscreen", ""})
    EXPECT_FALSE(BrowserAddressFor(command, "https://example.com/")) << command;
  for (const char* address : {"file:///etc/passwd", "javascript:alert(1)", "http://", ""})
    EXPECT_FALSE(BrowserAddressFor("openUrl", address)) << address;
}

}  // namespace
}  // namespace kovi
