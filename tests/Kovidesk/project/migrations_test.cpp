// An older description is taken in as the movies read it: the table the movies' reader runs as
// well (movies/tests/migrations.test.ts).
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "Kovidesk/project/DescriptionIntake.h"
#include "Kovidesk/xml/XmlTree.h"
#include "protocol/MakerProtocol.h"

namespace kovi::test {
namespace {

TEST(DescriptionMigrationsTest, OlderDescriptionsAreTakenInAsTheSharedTableSays) {
  pugi::xml_document table;
  const std::string file = std::string(KOVI_TEST_SOURCE_DIR) + "/tests/cases/migrations.xml";
  ASSERT_TRUE(table.load_file(file.c_str())) << file;
  size_t count = 0;
  for (pugi::xml_node c : table.document_element().children("case")) {
    ++count;
    SCOPED_TRACE(c.attribute("name").value());
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child(desc::element::kMagazine);
    if (pugi::xml_attribute v = c.attribute("version"))
      root.append_attribute(desc::attribute::kVersion) = v.value();
    pugi::xml_node element = root.append_child(desc::element::kPages)
                                 .append_child(desc::element::kPage)
                                 .append_child(desc::element::kElement);
    element.append_attribute(desc::attribute::kElementType) = desc::elementtype::kText;
    element.append_child(c.attribute("element").value()).append_attribute(desc::attribute::kColor) =
        c.attribute("value").value();
    std::string text;
    WriteXmlTree(doc, text);

    const DescriptionIntake intake = TakeInDescription(text);
    ASSERT_TRUE(intake.ok) << intake.problem;
    pugi::xml_document read;
    ASSERT_TRUE(read.load_string(intake.text.c_str()));
    const pugi::xml_node taken = read.document_element();
    const pugi::xml_node styled = taken.first_child().first_child().first_child().first_child();
    EXPECT_STREQ(styled.attribute(desc::attribute::kColor).value(), c.attribute("reads").value());
    // The version reached is written only with a change; a text no step changed stays as it was.
    if (std::string(c.attribute("reads").value()) != c.attribute("value").value())
      EXPECT_EQ(taken.attribute(desc::attribute::kVersion).as_int(), desc::kFormatVersion);
    else
      EXPECT_EQ(intake.text, text);
  }
  EXPECT_GT(count, 5u);
}

}  // namespace
}  // namespace kovi::test
