// The streams a response's body is read from: a slice of an open file read in whatever pieces
// the reader asks for, synchronously and through the main loop as the web engine reads it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TempFolder.h"
#include "moviehost/FileSliceStream.h"
#include "moviehost/ResponseStream.h"

namespace kovi {
namespace {

using test::TempFolder;

// Bytes that differ at every position within a few hundred KiB, so a misplaced piece shows.
std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

// Reads the stream to its end in pieces of `piece` bytes; the error's message when a read fails.
std::string ReadAll(GInputStream* stream, size_t piece, std::string* failure = nullptr) {
  std::string out;
  std::string buffer(piece, '\0');
  for (;;) {
    GError* error = nullptr;
    gssize got = g_input_stream_read(stream, buffer.data(), piece, nullptr, &error);
    if (got < 0) {
      if (failure) *failure = error->message;
      g_error_free(error);
      return out;
    }
    if (got == 0) return out;
    out.append(buffer, 0, static_cast<size_t>(got));
  }
}

class ResponseStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteFile(temp.path() / "magazine.exe", content);
    file = platform::OpenFile::Open((temp.path() / "magazine.exe").string());
    ASSERT_TRUE(file);
  }
  TempFolder temp;
  const std::string content = Pattern(700 * 1024);  // more than two read-ahead blocks
  std::shared_ptr<const platform::OpenFile> file;
};

TEST_F(ResponseStreamTest, SliceReadsExactlyItsBytesInAnyPieces) {
  struct Case {
    int64_t offset, length;
    size_t piece;
  } cases[] = {
      {0, 700 * 1024, 8192},  // the engine's pieces, across read-ahead blocks
      {1000, 300001, 8192},   // unaligned start and end
      {7, 600000, 300000},    // pieces larger than the read-ahead go straight through
      {123, 1, 1},
      {5000, 0, 8192},           // an empty slice ends at once
      {700 * 1024 - 10, 10, 3},  // the file's last bytes
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset << "+" << c.length << " by " << c.piece);
    GInputStream* stream = NewFileSliceStream(file, c.offset, c.length);
    std::string failure;
    EXPECT_EQ(ReadAll(stream, c.piece, &failure),
              content.substr(static_cast<size_t>(c.offset), static_cast<size_t>(c.length)));
    EXPECT_EQ(failure, "");
    g_object_unref(stream);
  }
}

TEST_F(ResponseStreamTest, SliceBeyondTheFileEndFailsAfterTheBytesThereAre) {
  // The magazine was cut short after the player started: a clear error, never made-up bytes.
  GInputStream* stream = NewFileSliceStream(file, 700 * 1024 - 10, 100);
  std::string failure;
  EXPECT_EQ(ReadAll(stream, 8192, &failure), content.substr(700 * 1024 - 10));
  EXPECT_NE(failure, "");
  g_object_unref(stream);
}

// A check that keeps what it was given and accepts or refuses the whole.
struct RecordingCheck : IBodyCheck {
  explicit RecordingCheck(bool accept) : accept(accept) {}
  void Take(const uint8_t* data, size_t size) override {
    taken.append(reinterpret_cast<const char*>(data), size);
  }
  bool Finish() override {
    ++finished;
    return accept;
  }
  bool accept;
  std::string taken;
  int finished = 0;
};

TEST_F(ResponseStreamTest, ACheckSeesEveryByteOnceAndARefusalWithholdsTheLastOnes) {
  for (size_t piece : {size_t{8192}, size_t{300000}}) {  // through the read-ahead, and past it
    for (bool accept : {true, false}) {
      SCOPED_TRACE(testing::Message() << (accept ? "accepted" : "refused") << " by " << piece);
      auto check = std::make_shared<RecordingCheck>(accept);
      GInputStream* stream = NewFileSliceStream(file, 1000, 600000, check);
      std::string failure;
      std::string body = ReadAll(stream, piece, &failure);
      EXPECT_EQ(check->taken, content.substr(1000, 600000));
      EXPECT_EQ(check->finished, 1);
      if (accept) {
        EXPECT_EQ(body, check->taken);
        EXPECT_EQ(failure, "");
      } else {
        EXPECT_LT(body.size(), 600000u);
        EXPECT_EQ(body, content.substr(1000, body.size()));
        EXPECT_NE(failure, "");
        // Asked again, it still refuses: the last bytes never come.
        char more[16];
        EXPECT_EQ(g_input_stream_read(stream, more, sizeof more, nullptr, nullptr), -1);
      }
      g_object_unref(stream);
    }
  }
}

struct AsyncRead {
  GMainLoop* loop;
  std::string out;
  char buffer[8192];
  std::string failure;
};

void OnRead(GObject* source, GAsyncResult* result, gpointer data) {
  auto* read = static_cast<AsyncRead*>(data);
  GError* error = nullptr;
  gssize got = g_input_stream_read_finish(G_INPUT_STREAM(source), result, &error);
  if (got <= 0) {
    if (error) {
      read->failure = error->message;
      g_error_free(error);
    }
    g_main_loop_quit(read->loop);
    return;
  }
  read->out.append(read->buffer, static_cast<size_t>(got));
  g_input_stream_read_async(G_INPUT_STREAM(source), read->buffer, sizeof read->buffer,
                            G_PRIORITY_DEFAULT, nullptr, OnRead, read);
}

TEST_F(ResponseStreamTest, EngineReadsTheFileBodyThroughTheMainLoop) {
  // The body's bytes in memory differ from the file's: the answer must come from the file.
  std::string inMemory(4000, 'm');
  SchemeResponse response;
  response.status = 206;
  response.data = reinterpret_cast<const uint8_t*>(inMemory.data());
  response.size = inMemory.size();
  response.file = file;
  response.fileOffset = 250000;

  GMainContext* context = g_main_context_new();
  g_main_context_push_thread_default(context);
  AsyncRead read{g_main_loop_new(context, FALSE), {}, {}, {}};
  GInputStream* stream = NewResponseStream(response);
  g_input_stream_read_async(stream, read.buffer, sizeof read.buffer, G_PRIORITY_DEFAULT, nullptr,
                            OnRead, &read);
  g_main_loop_run(read.loop);
  EXPECT_EQ(read.out, content.substr(250000, 4000));
  EXPECT_EQ(read.failure, "");
  g_object_unref(stream);
  g_main_loop_unref(read.loop);
  g_main_context_pop_thread_default(context);
  g_main_context_unref(context);
}

TEST_F(ResponseStreamTest, BodiesWithoutAFileComeFromMemoryAndHeadAnswersHaveNone) {
  std::string inMemory = "<html>movie</html>";
  auto owner = std::make_shared<std::string>(inMemory);
  SchemeResponse response;
  response.status = 200;
  response.data = reinterpret_cast<const uint8_t*>(owner->data());
  response.size = owner->size();
  response.keepAlive = owner;

  GInputStream* stream = NewResponseStream(response);
  owner.reset();  // the stream keeps the bytes alive
  response.keepAlive.reset();
  EXPECT_EQ(ReadAll(stream, 5), inMemory);
  g_object_unref(stream);

  response.file = file;
  GInputStream* head = NewResponseStream(response, BodyKind::HeadersOnly);
  EXPECT_EQ(ReadAll(head, 8192), "");
  g_object_unref(head);
}

}  // namespace
}  // namespace kovi
