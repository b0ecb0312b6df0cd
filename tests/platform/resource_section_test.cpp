/*
 * Checks that resources can be found, listed and extracted from PE and ELF images, and that
 * damaged images are refused. Resource data is built first and then wrapped in a stub image; the
 * lookups read that image as plain bytes. The damaged cases each start from a sound image and
 * spoil one field, so a refusal can be traced to that field.
 */
#include <gtest/gtest.h>

#include "platform/ResourceSection.h"
#include "support/StubImages.h"

using namespace kovi::platform;
using namespace kovi::test;

namespace {

struct ImageKind {
  const char* name;
  std::vector<uint8_t> (*make)(const std::vector<uint8_t>&);
  // The address the resource data must be built for. PE data entries hold addresses within the
  // loaded image, while the ELF stubs count from the start of the section, hence 0.
  uint32_t virtualAddress;
};

std::vector<uint8_t> Pe(const std::vector<uint8_t>& r) { return MakePeImage(r); }
std::vector<uint8_t> Elf64(const std::vector<uint8_t>& r) { return MakeElfImage(r, true); }
std::vector<uint8_t> Elf32(const std::vector<uint8_t>& r) { return MakeElfImage(r, false); }

const ImageKind kKinds[] = {
    {"PE", Pe, kPeResourceAddress}, {"ELF64", Elf64, 0}, {"ELF32", Elf32, 0}};

}  // namespace

TEST(ResourceSectionTest, WrittenResourcesAreFoundAgainInEveryImageKind) {
  for (const auto& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    std::vector<std::vector<uint8_t>> images = {Pattern(40, 1), Pattern(70, 100)};
    kovi::tools::ResourceBlobBuilder builder;
    ASSERT_TRUE(builder.AddIconGroup(128, MakeIco(images)));
    std::string movie = "<html>placeholder</html>";
    builder.Add({0, "SWF"}, {0, "MOVIE"}, std::vector<uint8_t>(movie.begin(), movie.end()));
    std::vector<uint8_t> image = kind.make(builder.Build(kind.virtualAddress));

    // A key is either a number or a name: {0, "SWF"} goes by name, {10, {}} by number.
    auto found = FindResource(image, {0, "SWF"}, {0, "MOVIE"});
    ASSERT_TRUE(found);
    EXPECT_EQ(std::string(found->begin(), found->end()), movie);
    EXPECT_FALSE(FindResource(image, {0, "SWF"}, {0, "OTHER"}));
    EXPECT_FALSE(FindResource(image, {10, {}}, {0, "MOVIE"}));

    auto section = FindResourceSection(image);
    ASSERT_TRUE(section);
    auto icons = ListResources(image, *section, {kResourceIcon, {}});
    ASSERT_TRUE(icons);
    ASSERT_EQ(icons->size(), 2u);
    EXPECT_EQ((*icons)[0].name, (ResourceKey{1, {}}));
    // dataOffset counts from the start of the file, not of the section, so it indexes the image
    // directly.
    EXPECT_EQ(std::vector<uint8_t>(image.begin() + (*icons)[1].dataOffset,
                                   image.begin() + (*icons)[1].dataOffset + (*icons)[1].size),
              images[1]);
    // The program icon comes back as the same ".ico" file it was made from.
    EXPECT_EQ(ExtractIconFile(image, 128), MakeIco(images));
    EXPECT_TRUE(ExtractIconFile(image, 129).empty());
  }
}

TEST(ResourceSectionTest, MalformedImagesAreRefusedWithoutReadingOutOfRange) {
  std::vector<uint8_t> rsrc = MakeStubResources({64}, 0);
  std::vector<uint8_t> good = MakeElfImage(rsrc);
  // Proves that the undamaged image does yield the movie; without this, the refusals below could
  // pass for the wrong reason.
  ASSERT_TRUE(FindResource(good, {0, "SWF"}, {0, "MOVIE"}));
  const size_t section = 64 + 16;  // where MakeElfImage puts the resources

  struct Case {
    const char* what;
    std::vector<uint8_t> image;
    bool iconsIntact = false;  // only the movie's type is damaged
  };
  std::vector<Case> cases;
  cases.push_back({"not an executable", std::vector<uint8_t>(100, 'x')});
  cases.push_back({"truncated header", std::vector<uint8_t>(good.begin(), good.begin() + 20)});
  {
    auto image = good;
    Put64(image, 0x28, image.size());  // section table past the end
    cases.push_back({"section table outside", image});
  }
  {
    auto image = good;
    Put16(image, 0x3E, 9);  // names section out of range
    cases.push_back({"bad names index", image});
  }
  {
    auto image = good;
    Put16(image, section + 12, 0);
    // Offsets 12 and 14 of a resource directory hold the counts of named and numbered entries. At
    // 8 bytes an entry, 60000 would need 480000 bytes.
    Put16(image, section + 14, 60000);  // more entries than the section holds
    cases.push_back({"entry count beyond section", image});
  }
  {
    auto image = good;
    // The first data entry: root (16 + 2 types * 8) .. find the movie's data entry by value.
    auto list = ListResources(image, *FindResourceSection(image), {0, "SWF"});
    Put32(image, (*list)[0].dataEntryOffset + 4, 0x7FFFFFF0);  // size far past the section
    cases.push_back({"data outside section", image, true});
  }
  {
    std::vector<uint8_t> pe = MakePeImage(MakeStubResources({64}, kPeResourceAddress));
    // So close to the 32-bit limit that adding a header size wraps: 0xFFFFFFF0 + 24 becomes 8,
    // which would look like a valid offset.
    Put32(pe, 0x3C, 0xFFFFFFF0);
    cases.push_back({"PE header offset outside", pe});
  }
  {
    std::vector<uint8_t> pe = MakePeImage(MakeStubResources({64}, kPeResourceAddress));
    // The PE header starts at 0x80 and takes 248 bytes, one section header takes 40, and the raw
    // data pointer lies 20 bytes into the next one.
    Put32(pe, 0x80 + 248 + 40 + 20, 0xFFFFFF00);  // .rsrc raw data outside the file
    cases.push_back({"PE section outside", pe});
  }
  {
    // Data addresses below the section's address cannot be turned into file offsets.
    std::vector<uint8_t> pe = MakePeImage(MakeStubResources({64}, 0));
    cases.push_back({"PE data address below section", pe});
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(FindResource(c.image, {0, "SWF"}, {0, "MOVIE"}));
    // Damage to the movie's entry alone must not cost the icon; in the other cases the icon is
    // lost too.
    EXPECT_EQ(ExtractIconFile(c.image, 128).empty(), !c.iconsIntact);
  }
}
