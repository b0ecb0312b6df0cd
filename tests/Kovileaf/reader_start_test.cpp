// The reader's start rules: a movie must be named, it must be one the window can show, and only
// one copy runs per user.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "Kovileaf/ReaderStart.h"
#include "TempFolder.h"

namespace kovi {
namespace {

std::string WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

TEST(ReaderStartTest, NeedsAMovieAndTheOnlyCopy) {
  test::TempFolder temp;
  const std::string book = WriteFile(temp.base() + "my book.swf", "<!DOCTYPE html><html></html>");
  platform::NamedLock first, second;
  auto empty = DecideReaderStart({"Kovileaf"}, first);
  ASSERT_TRUE(empty.refusal);
  EXPECT_EQ(*empty.refusal, kNoMovieMessage);
  EXPECT_FALSE(first.Held()) << "a refused start holds nothing";

  // The command line as it came, quotes kept: a path with a space arrives in two pieces.
  const std::string quoted = "\"" + book + "\"";
  const std::string firstPiece = quoted.substr(0, quoted.find(' '));
  auto reading =
      DecideReaderStart({"Kovileaf", firstPiece, quoted.substr(quoted.find(' ') + 1)}, first);
  EXPECT_FALSE(reading.refusal) << *reading.refusal;
  EXPECT_EQ(reading.movie, quoted);
  EXPECT_TRUE(first.Held());

  auto again = DecideReaderStart({"Kovileaf", book}, second);
  ASSERT_TRUE(again.refusal);
  EXPECT_EQ(*again.refusal, kAlreadyRunningMessage);
  EXPECT_FALSE(second.Held());

  first.Release();
  EXPECT_FALSE(DecideReaderStart({"Kovileaf", book}, second).refusal);
}

// What the window cannot show is refused with its name, before the lock is taken; HTML movies
// and Flash movies, by path or file address, are read.
TEST(ReaderStartTest, RefusesWhatIsNoMovieByName) {
  test::TempFolder temp;
  const std::string html = WriteFile(temp.base() + "book.swf", "<!DOCTYPE html><p>book</p>");
  const std::string flash = WriteFile(temp.base() + "clip.swf", std::string("FWS\x0a", 4) + "....");
  const std::string program = WriteFile(temp.base() + "Harbour.exe",
                                        "\x7f"
                                        "ELF\x02\x01\x01");
  const struct {
    std::string location;
    bool shown;
  } cases[] = {
      {html, true},
      {"file://" + html, true},
      {flash, true},
      {program, false},
      {temp.base() + "missing.swf", false},
      {"https://example.org/book.swf", false},
      {temp.base(), false},
  };
  for (const auto& c : cases) {
    platform::NamedLock lock;
    auto start = DecideReaderStart({"Kovileaf", c.location}, lock);
    EXPECT_EQ(!start.refusal, c.shown) << c.location;
    EXPECT_EQ(lock.Held(), c.shown) << c.location;
    if (!c.shown && start.refusal)
      EXPECT_NE(start.refusal->find(c.location), std::string::npos) << *start.refusal;
  }
}

}  // namespace
}  // namespace kovi
