// What the movie schemes answer, without a web engine: URL decoding, ranges, content types and
// the folder source's refusal to leave its folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "TempFolder.h"
#include "moviehost/ByteRange.h"
#include "moviehost/FolderMovieSource.h"
#include "moviehost/JsonString.h"
#include "moviehost/MovieContent.h"
#include "moviehost/MovieLocation.h"
#include "moviehost/SchemeUrl.h"

namespace kovi {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;
using test::WriteFile;

// The span borrows the text and owns nothing, so it must not outlive it. A literal passed here
// ends at its first zero byte, so a sample with a zero inside would be cut short.
std::span<const uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Both ends are inclusive and are cut to the body: of 1000 bytes, "bytes=900-5000" gives 900 to
// 999, and the suffix "bytes=-100" starts at 1000 - 100 = 900. A well-formed range that selects no
// byte is Unsatisfiable, while a malformed, reversed or multiple one is ignored and the whole body
// is meant.
TEST(ByteRangeTest, FormsTheEngineSends) {
  struct Case {
    const char* header;
    uint64_t size;
    ByteRange::Kind kind;
    uint64_t first, last;
  } cases[] = {
      {"bytes=0-99", 1000, ByteRange::Kind::Part, 0, 99},
      {"bytes=500-", 1000, ByteRange::Kind::Part, 500, 999},
      {"bytes=900-5000", 1000, ByteRange::Kind::Part, 900, 999},
      {"bytes=-100", 1000, ByteRange::Kind::Part, 900, 999},
      {"bytes=-5000", 1000, ByteRange::Kind::Part, 0, 999},
      {"bytes=1000-", 1000, ByteRange::Kind::Unsatisfiable, 0, 0},
      {"bytes=0-", 0, ByteRange::Kind::Unsatisfiable, 0, 0},
      {"bytes=-0", 1000, ByteRange::Kind::Unsatisfiable, 0, 0},
      {"bytes=5-2", 1000, ByteRange::Kind::Whole, 0, 0},
      {"bytes=0-1,5-6", 1000, ByteRange::Kind::Whole, 0, 0},
      {"items=0-1", 1000, ByteRange::Kind::Whole, 0, 0},
      {"bytes=x-1", 1000, ByteRange::Kind::Whole, 0, 0},
      {"bytes=99999999999999999999999-", 1000, ByteRange::Kind::Whole, 0, 0},
  };
  for (const auto& c : cases) {
    ByteRange range = ParseByteRange(c.header, c.size);
    EXPECT_EQ(range.kind, c.kind) << c.header;
    // The bounds are compared only for a Part; the zeros in the other rows are fillers.
    if (c.kind == ByteRange::Kind::Part) {
      EXPECT_EQ(range.first, c.first) << c.header;
      EXPECT_EQ(range.last, c.last) << c.header;
    }
  }
}

// The rules must hold for the decoded text, or "%2E%2E" and "%2F" would pass where ".." and "/"
// are refused. Empty and "." segments, drive letters, backslashes, zero bytes and broken escapes
// are refused outright rather than repaired.
TEST(SchemeUrlTest, FolderPathsNeverLeaveTheFolder) {
  struct Case {
    const char* raw;
    const char* decoded;  // nullptr: refused
  } cases[] = {
      {"koviFlashMake.swf", "koviFlashMake.swf"},
      {"pictureLib/a%20b.jpg", "pictureLib/a b.jpg"},
      {"pictureLib/%E5%9B%BE.jpg", "pictureLib/\xE5\x9B\xBE.jpg"},
      {"", nullptr},
      {"../etc/passwd", nullptr},
      {"a/../../b", nullptr},
      {"%2E%2E/secret", nullptr},
      {"a/%2e%2e/b", nullptr},
      {"/etc/passwd", nullptr},
      {"%2Fetc%2Fpasswd", nullptr},
      {"a%5C..%5Cb", nullptr},
      {"C:/Windows/win.ini", nullptr},
      {"c%3A/x", nullptr},
      {"a//b", nullptr},
      {"./a", nullptr},
      {"a%00b", nullptr},
      {"a%4", nullptr},
      {"a%zz", nullptr},
  };
  for (const auto& c : cases) {
    auto decoded = DecodeFolderPath(c.raw);
    if (c.decoded) {
      ASSERT_TRUE(decoded) << c.raw;
      EXPECT_EQ(*decoded, c.decoded) << c.raw;
    } else {
      // value_or keeps the failure message from dereferencing an empty optional.
      EXPECT_FALSE(decoded) << c.raw << " -> " << decoded.value_or("");
    }
  }
  // The slash stays as the separator, while "#" and "?" are escaped because a URL would otherwise
  // end its path at them.
  EXPECT_EQ(EncodeFolderPath("pictureLib/a b#?.jpg"), "pictureLib/a%20b%23%3F.jpg");
  // The percent sign in the name has to become "%25"; left bare, it would read as a broken escape
  // and decoding would refuse the name.
  EXPECT_EQ(DecodeFolderPath(EncodeFolderPath("图/a b%.jpg")), "图/a b%.jpg");
}

// Scheme and host match in any letter case, and the query and fragment are cut off. An address
// with no slash after the host gives no path at all, which differs from an empty one.
TEST(SchemeUrlTest, SchemeHostQueryAndFragment) {
  EXPECT_EQ(RawSchemePath("kovi://res/a/b.jpg?x=1#top", "kovi", "res"), "a/b.jpg");
  EXPECT_EQ(RawSchemePath("KOVI://RES/a", "kovi", "res"), "a");
  EXPECT_FALSE(RawSchemePath("kovi://other/a", "kovi", "res"));
  EXPECT_FALSE(RawSchemePath("kovi-player://magazine/a", "kovi", "res"));
  EXPECT_FALSE(RawSchemePath("kovi://res", "kovi", "res"));
}

// An empty path is valid here and means the document, whereas DecodeFolderPath refuses it. After
// "@abs/" the decoded rest may hold colons, double slashes and backslashes, but it must not be
// empty. Zero bytes and broken escapes are refused here too.
TEST(SchemeUrlTest, PlayerRequestsByTheirRule) {
  auto document = DecodePlayerPath("");
  ASSERT_TRUE(document);
  EXPECT_EQ(document->rule, PlayerRequest::Rule::Document);

  auto relative = DecodePlayerPath("pictureLib/%E5%9B%BE%20a.jpg");
  ASSERT_TRUE(relative);
  EXPECT_EQ(relative->rule, PlayerRequest::Rule::Relative);
  EXPECT_EQ(relative->name, "pictureLib/\xE5\x9B\xBE a.jpg");

  auto absolute = DecodePlayerPath("@abs/http%3A%2F%2Fvideos%5Ca.flv");
  ASSERT_TRUE(absolute);
  EXPECT_EQ(absolute->rule, PlayerRequest::Rule::Absolute);
  EXPECT_EQ(absolute->name, "http://videos\\a.flv");

  EXPECT_FALSE(DecodePlayerPath("a%00"));
  EXPECT_FALSE(DecodePlayerPath("@abs/"));
  EXPECT_FALSE(DecodePlayerPath("bad%G1"));
}

// A movie is known by its first bytes; HTML is still recognised after a byte order mark and white
// space.
TEST(MovieContentTest, SniffsTheContentNotTheName) {
  EXPECT_EQ(ClassifyMovie(Bytes("FWS\x08....")), MovieKind::Swf);
  EXPECT_EQ(ClassifyMovie(Bytes("CWS\x08")), MovieKind::Swf);
  EXPECT_EQ(ClassifyMovie(Bytes("ZWS\x0d")), MovieKind::Swf);
  EXPECT_EQ(ClassifyMovie(Bytes("\xEF\xBB\xBF \n<!DOCTYPE html>")), MovieKind::Html);
  EXPECT_EQ(ClassifyMovie(Bytes("<html>")), MovieKind::Html);
  EXPECT_EQ(ClassifyMovie(Bytes("GIF89a")), MovieKind::Unknown);
  EXPECT_EQ(ClassifyMovie(Bytes("")), MovieKind::Unknown);

  // Content that is HTML outweighs the .swf name. With no content given, as in the rows below, the
  // extension alone decides, in any letter case.
  EXPECT_EQ(ContentTypeFor("koviFlashMake.swf", Bytes("<!DOCTYPE html>")),
            "text/html; charset=utf-8");
  EXPECT_EQ(ContentTypeFor("flash/clip.SWF", Bytes("CWS\x08")), "application/x-shockwave-flash");
  EXPECT_EQ(ContentTypeFor("ruffle/core.wasm", {}), "application/wasm");
  EXPECT_EQ(ContentTypeFor("pictureLib/A.JPG", {}), "image/jpeg");
  EXPECT_EQ(ContentTypeFor("videos/a.flv", {}), "video/x-flv");
  EXPECT_EQ(ContentTypeFor("koviInfo.xml", {}), "text/xml");
  EXPECT_EQ(ContentTypeFor("noextension", {}), "application/octet-stream");
  // The dot belongs to the folder, so the file has no extension and gets the general type.
  EXPECT_EQ(ContentTypeFor("dir.jpg/file", {}), "application/octet-stream");
}

// Escaping "<" keeps "</script>" from closing a script element the literal is placed in, and
// U+2028 and U+2029 are escaped because older JavaScript takes them as line ends inside a string.
// Each byte that is not valid UTF-8 becomes one replacement character, so \xFF\xC3 gives two.
TEST(JsonStringTest, NothingBreaksOutOfTheLiteral) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"plain", "\"plain\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"line\nfeed\r\t", "\"line\\nfeed\\r\\t\""},
      {"</script><x>", "\"\\u003c/script>\\u003cx>\""},
      {std::string("nul\0x", 5), "\"nul\\u0000x\""},
      {"\xE2\x80\xA8\xE2\x80\xA9", "\"\\u2028\\u2029\""},
      {"中文", "\"中文\""},
      {"\xFF\xC3", "\"\\ufffd\\ufffd\""},
      {"\xED\xA0\x80", "\"\\ufffd\\ufffd\\ufffd\""},  // an encoded surrogate is not UTF-8
      {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
  };
  for (const auto& c : cases) EXPECT_EQ(JsonStringLiteral(c.in), c.out) << c.in;
}

// The root is what the source serves; the second folder holds real files that must stay out of
// reach, so a 404 for them can show a refusal and not just an absence.
class FolderSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // HTML under a .swf name: it is served as a page, while clip.swf below carries a real Flash
    // signature and gets a host page.
    WriteFile(m_root.path() / "movie.swf", "<!DOCTYPE html><p>movie</p>");
    WriteFile(m_root.path() / "pictureLib" / "a b.jpg", "0123456789");
    WriteFile(m_root.path() / "flash" / "clip.swf", "CWS\x08rest");
    WriteFile(m_outside.path() / "secret.txt", "secret");
    WriteFile(m_outside.path() / "ruffle" / "ruffle.js", "// ruffle");
    fs::create_directories(m_root.path() / "links");
    // Both links have harmless paths as text, so only following them to their targets tells the
    // one that leaves the root from the one that stays.
    fs::create_symlink(m_outside.path() / "secret.txt", m_root.path() / "links" / "out.txt");
    fs::create_symlink(m_root.path() / "pictureLib" / "a b.jpg",
                       m_root.path() / "links" / "in.jpg");
  }
  // The path goes into the address as it stands, so callers escape it themselves and can send
  // encoded slashes and dots on purpose.
  SchemeResponse Get(const std::string& path, std::optional<std::string> range = std::nullopt) {
    return m_source.Serve({"kovi://res/" + path, "GET", std::move(range)});
  }
  TempFolder m_root, m_outside;
  // Declared after m_root because its initializer uses that folder's path, and members are built
  // in order of declaration.
  CFolderMovieSource m_source{m_root.path().string()};
};

TEST_F(FolderSourceTest, ServesFilesWithTypeAndRange) {
  auto movie = Get("movie.swf");
  EXPECT_EQ(movie.status, 200);
  EXPECT_EQ(movie.contentType, "text/html; charset=utf-8");
  EXPECT_EQ(movie.Body(), "<!DOCTYPE html><p>movie</p>");

  // The file holds ten digits, so positions 2 to 5 inclusive are the four bytes "2345", and the
  // header ends with the full size, 10.
  auto part = Get("pictureLib/a%20b.jpg", "bytes=2-5");
  EXPECT_EQ(part.status, 206);
  EXPECT_EQ(part.Body(), "2345");
  ASSERT_TRUE(part.Header("Content-Range"));
  EXPECT_EQ(*part.Header("Content-Range"), "bytes 2-5/10");
  EXPECT_EQ(part.contentType, "image/jpeg");

  // Position 10 is one past the last byte of ten, so nothing can be sent; the header still tells
  // the size.
  auto past = Get("pictureLib/a%20b.jpg", "bytes=10-");
  EXPECT_EQ(past.status, 416);
  EXPECT_EQ(*past.Header("Content-Range"), "bytes */10");

  EXPECT_EQ(Get("links/in.jpg").status, 200);  // a link that stays inside is followed
}

TEST_F(FolderSourceTest, FindsNothingOutsideTheFolder) {
  // The slashes are encoded, so the climb out of the root shows only once the path is decoded.
  std::string escape = "..%2F" + m_outside.path().filename().string() + "%2Fsecret.txt";
  // A folder is not served, and a path with ".." is refused even when it would end at a file
  // inside the root. Each case gets the same 404.
  for (const std::string& path :
       std::vector<std::string>{"missing.jpg", "pictureLib", escape, "links/out.txt",
                                "%2Fetc%2Fpasswd", "pictureLib/../movie.swf"})
    EXPECT_EQ(Get(path).status, 404) << path;
  EXPECT_EQ(m_source.Serve({"kovi://other/movie.swf", "GET", {}}).status, 404);
  EXPECT_EQ(m_source.Serve({"kovi-player://magazine/movie.swf", "GET", {}}).status, 404);
  // The file exists, so the 405 is about the method alone.
  EXPECT_EQ(m_source.Serve({"kovi://res/movie.swf", "POST", {}}).status, 405);
}

TEST_F(FolderSourceTest, MountsAndTheFlashHostPage) {
  // The first request fails because the root has no such folder; the mount then answers for that
  // prefix from elsewhere.
  EXPECT_EQ(Get("ruffle/ruffle.js").status, 404);
  m_source.Mount("ruffle", (m_outside.path() / "ruffle").string());
  auto ruffle = Get("ruffle/ruffle.js");
  EXPECT_EQ(ruffle.status, 200);
  EXPECT_EQ(ruffle.contentType, "text/javascript; charset=utf-8");
  // A mount is a boundary of its own: secret.txt does lie one level above the mounted folder, yet
  // it is not reached.
  EXPECT_EQ(Get("ruffle/..%2Fsecret.txt").status, 404);

  auto host = Get("@swf-host/flash/clip.swf");
  ASSERT_EQ(host.status, 200);
  EXPECT_EQ(host.contentType, "text/html; charset=utf-8");
  // The quotes are part of the search, so each address must stand in the page as a complete
  // string.
  EXPECT_NE(host.Body().find("\"kovi://res/flash/clip.swf\""), std::string_view::npos);
  EXPECT_NE(host.Body().find("\"kovi://res/ruffle/ruffle.js\""), std::string_view::npos);
  EXPECT_EQ(Get("@swf-host/movie.swf").status, 404);  // an HTML movie needs no host page
  EXPECT_EQ(Get("@swf-host/missing.swf").status, 404);
}

TEST_F(FolderSourceTest, TheWorkingTreeIsReadBeforeTheInstalledOne) {
  TempFolder working;
  WriteFile(working.path() / "pictureLib" / "a b.jpg", "working");
  WriteFile(working.path() / "pictureLib" / "only.jpg", "mine");
  // Written only to create the links folder. The file is removed again because a symlink cannot be
  // created over an existing name.
  WriteFile(working.path() / "links" / "out.txt", "x");
  fs::remove(working.path() / "links" / "out.txt");
  fs::create_symlink(m_outside.path() / "secret.txt", working.path() / "links" / "out.txt");
  m_source.SetOverlay(working.path().string() + "/");
  // Both trees have this file and the overlay wins; a name found in just one tree is served from
  // that one.
  EXPECT_EQ(Get("pictureLib/a%20b.jpg").Body(), "working");
  EXPECT_EQ(Get("pictureLib/only.jpg").Body(), "mine");
  EXPECT_EQ(Get("movie.swf").status, 200);  // the movies stay where they are installed
  // The link of this name leads outside in both trees, so neither the overlay nor the fallback to
  // the root may follow it.
  EXPECT_EQ(Get("links/out.txt").status, 404);
  EXPECT_EQ(Get("..%2Fsecret.txt").status, 404);
}

// A movie under the resources folder keeps that folder as its root; one elsewhere gets its own
// folder as root. Flash content is opened through the host page, HTML directly.
TEST(MovieLocationTest, PlansByFolderAndContent) {
  TempFolder base;
  std::string resources = (base.path() / "SoftWareResources" / "FlashResources").string() + "/";
  WriteFile(base.path() / "SoftWareResources" / "FlashResources" / "koviFlashMake.swf", "<html>");
  WriteFile(base.path() / "SoftWareResources" / "FlashResources" / "flash" / "a b.swf", "FWS\x08");
  WriteFile(base.path() / "books" / "book.swf", "CWS\x08");

  auto editing = PlanMovieLoad(resources + "koviFlashMake.swf", resources);
  ASSERT_TRUE(editing);
  EXPECT_EQ(editing->root + "/", resources);
  EXPECT_EQ(editing->url, "kovi://res/koviFlashMake.swf");
  EXPECT_EQ(editing->kind, MovieKind::Html);

  // The resources path starts with a slash, so this address has an empty host. The escape is
  // decoded to find "a b.swf" on disk and encoded again in the planned URL.
  auto clip = PlanMovieLoad("file://" + resources + "flash/a%20b.swf", resources);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->url, "kovi://res/@swf-host/flash/a%20b.swf");
  EXPECT_EQ(clip->kind, MovieKind::Swf);

  // Quotes around the path are stripped before the file is looked up.
  auto book = PlanMovieLoad("\"" + (base.path() / "books" / "book.swf").string() + "\"", resources);
  ASSERT_TRUE(book);
  EXPECT_EQ(book->root, (base.path() / "books").string());
  EXPECT_EQ(book->url, "kovi://res/@swf-host/book.swf");

  // A missing file still gets a plan, with its kind Unknown; web addresses, an empty string and
  // file addresses that name a host get none.
  auto missing = PlanMovieLoad(resources + "none.swf", resources);
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->kind, MovieKind::Unknown);

  EXPECT_FALSE(PlanMovieLoad("http://example.com/a.swf", resources));
  EXPECT_FALSE(PlanMovieLoad("", resources));
  EXPECT_FALSE(PlanMovieLoad("file://host/share/a.swf", resources));
}

}  // namespace
}  // namespace kovi
