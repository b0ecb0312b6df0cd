// What the web export keeps for the next export stays within its bound, across projects.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Kovidesk/publish/WebExportCache.h"
#include "TempFolder.h"

namespace fs = std::filesystem;
using namespace kovi;
using kovi::test::TempFolder;
using kovi::test::WriteFile;

namespace {

// One export of a project whose archive holds a single picture of `size` bytes.
std::string ExportOnce(const fs::path& work, const std::string& project, size_t size,
                       uint64_t bound) {
  CWebExportCache cache((work / "cache").string(), project, bound);
  const fs::path resources = work / "resources";
  WriteFile(resources / "pictureLib/a.jpg", std::string(size, 'a'));
  cache.Reuse()("pictureLib/a.jpg", 1, size, (resources / "pictureLib/a.jpg").string());
  cache.Keep(resources.string() + "/", (work / "site").string());
  return cache.Folder();
}

TEST(WebExportCache, KeepsAllProjectsWithinTheBoundDroppingTheLongestUnexported) {
  TempFolder work;
  struct Case {
    const char* what;
    size_t first, second;  // bytes of each project's picture
    bool firstKept, secondKept;
  };
  const Case cases[] = {
      {"both fit", 100, 100, true, true},
      {"the older one goes", 600, 600, false, true},
      {"one too big for any cache", 100, 1200, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(work.path() / "cache");
    const std::string first = ExportOnce(work.path(), "/projects/first.kvd", c.first, 1000);
    const std::string second = ExportOnce(work.path(), "/projects/second.kvd", c.second, 1000);
    ASSERT_NE(first, second);
    EXPECT_EQ(fs::exists(first + "manifest"), c.firstKept);
    EXPECT_EQ(fs::exists(second + "manifest"), c.secondKept);
  }
}

}  // namespace
