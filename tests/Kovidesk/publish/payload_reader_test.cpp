// The files of a release are read ahead on several threads and hashed as they are read: the
// writer must still get every file whole, in order, with the digest of exactly its bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kovidesk/publish/PayloadReader.h"
#include "TempFolder.h"

namespace kovi {
namespace {

using test::TempFolder;
using test::WriteFile;

std::string Bytes(size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<char>((i * 131 + seed * 7 + i / 4093) & 0xFF);
  return bytes;
}

// Everything the writer would take of file i: its size, its bytes, its digest.
struct Taken {
  std::optional<uint64_t> size;
  std::string bytes;
  bool whole = false;
  platform::Sha256Digest digest{};
};

Taken Take(CPayloadReader& reader, size_t index) {
  Taken taken;
  taken.size = reader.Open(index);
  if (!taken.size) return taken;
  const uint8_t* data = nullptr;
  size_t size = 0;
  while ((taken.whole = reader.NextPiece(data, size)) && size > 0)
    taken.bytes.append(reinterpret_cast<const char*>(data), size);
  taken.digest = reader.Digest();
  return taken;
}

TEST(PayloadReaderTest, EveryFileArrivesWholeInOrderWithTheDigestOfItsBytes) {
  TempFolder temp;
  // More files than are read ahead, and files of one, several and many pieces (more than the
  // writer's own share), between small ones; one file is gone before it is read.
  std::vector<size_t> sizes;
  for (size_t i = 0; i < 150; ++i) sizes.push_back(i * 97);
  for (size_t big : {size_t{1} << 20, (size_t{1} << 20) + 1, (size_t{6} << 20) + 5})
    sizes.insert(sizes.begin() + 40, big);
  std::vector<std::string> paths, contents;
  for (size_t i = 0; i < sizes.size(); ++i) {
    paths.push_back((temp.path() / ("f" + std::to_string(i))).string());
    contents.push_back(Bytes(sizes[i], static_cast<unsigned>(i)));
    if (i != 77) WriteFile(paths.back(), contents.back());
  }
  for (unsigned threads : {1u, 3u, 8u}) {
    SCOPED_TRACE(threads);
    CPayloadReader reader(paths, threads);
    for (size_t i = 0; i < paths.size(); ++i) {
      SCOPED_TRACE(i);
      Taken taken = Take(reader, i);
      if (i == 77) {
        EXPECT_FALSE(taken.size);
        continue;
      }
      ASSERT_EQ(taken.size, sizes[i]);
      EXPECT_TRUE(taken.whole);
      ASSERT_EQ(taken.bytes, contents[i]);
      EXPECT_EQ(taken.digest, platform::Sha256Of(contents[i].data(), contents[i].size()));
    }
  }
}

// A writer that stops early (cancelled, or a failed write) leaves readers waiting for buffers
// and files ahead: ending the reader must stop them rather than hang.
TEST(PayloadReaderTest, AWriterThatStopsEarlyEndsTheReadersMidWay) {
  TempFolder temp;
  std::vector<std::string> paths;
  for (int i = 0; i < 100; ++i) {
    paths.push_back((temp.path() / ("f" + std::to_string(i))).string());
    WriteFile(paths.back(),
              Bytes((size_t{3} << 20) + static_cast<size_t>(i), static_cast<unsigned>(i)));
  }
  for (size_t stopAfter : {size_t{0}, size_t{1}, size_t{5}}) {
    CPayloadReader reader(paths, 3);
    for (size_t i = 0; i < stopAfter; ++i) EXPECT_TRUE(Take(reader, i).whole);
    if (stopAfter == 5) {  // stopped in the middle of a file
      ASSERT_TRUE(reader.Open(5));
      const uint8_t* data = nullptr;
      size_t size = 0;
      EXPECT_TRUE(reader.NextPiece(data, size));
      EXPECT_GT(size, 0u);
    }
  }
}

}  // namespace
}  // namespace kovi
