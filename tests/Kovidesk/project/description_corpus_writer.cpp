// description_corpus_writer FOLDER [COUNT]: writes generated descriptions, in the order every
// writer puts the groups, as FOLDER/NNN.xml, each with FOLDER/NNN.files.xml, the files the maker
// stages for it. The maker's tests and the movies' read the same corpus
// (tests/cases/descriptions/).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "GeneratedDescriptions.h"
#include "Kovidesk/xml/XmlTree.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string folder = argv[1];
  const int count = argc > 2 ? std::atoi(argv[2]) : 30;
  for (int n = 0; n < count; ++n) {
    const std::string bytes = kovi::test::SeededBytes(static_cast<uint32_t>(n), 300);
    kovi::test::Choices choices(bytes);
    pugi::xml_document doc;
    kovi::test::GenerateDescription(choices, doc, true);
    pugi::xml_document files;
    pugi::xml_node list = files.append_child("files");
    for (const std::string& file : kovi::test::WalkedFiles(doc))
      list.append_child("file").append_child(pugi::node_pcdata).set_value(file.c_str());
    char name[16];
    std::snprintf(name, sizeof name, "%03d", n);
    std::string text, expected;
    kovi::WriteXmlTree(doc, text);
    kovi::WriteXmlTree(files, expected);
    std::ofstream(folder + "/" + name + ".xml", std::ios::binary) << text;
    std::ofstream(folder + "/" + name + ".files.xml", std::ios::binary) << expected;
  }
  return 0;
}
