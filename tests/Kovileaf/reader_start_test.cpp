// The reader's start rules: a movie must be named, and only one copy runs per user.
#include <gtest/gtest.h>

#include "Kovileaf/ReaderStart.h"

namespace kovi {
namespace {

TEST(ReaderStartTest, NeedsAMovieAndTheOnlyCopy) {
  platform::NamedLock first, second;
  auto empty = DecideReaderStart({"Kovileaf"}, first);
  ASSERT_TRUE(empty.refusal);
  EXPECT_EQ(*empty.refusal, kNoMovieMessage);
  EXPECT_FALSE(first.Held()) << "a refused start holds nothing";

  auto reading = DecideReaderStart({"Kovileaf", "\"/books/my", "book.swf\""}, first);
  EXPECT_FALSE(reading.refusal);
  EXPECT_EQ(reading.movie, "\"/books/my book.swf\"");  // the command line as it came, quotes kept
  EXPECT_TRUE(first.Held());

  auto again = DecideReaderStart({"Kovileaf", "other.swf"}, second);
  ASSERT_TRUE(again.refusal);
  EXPECT_EQ(*again.refusal, kAlreadyRunningMessage);
  EXPECT_FALSE(second.Held());

  first.Release();
  EXPECT_FALSE(DecideReaderStart({"Kovileaf", "other.swf"}, second).refusal);
}

}  // namespace
}  // namespace kovi
