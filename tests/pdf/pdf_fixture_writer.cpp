// pdf_fixture_writer NAME OUT.pdf: writes one of the import tests' fixture documents.
#include <cstdio>
#include <string>

#include "PdfFixture.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string name = argv[1];
  if (name == "harbour")
    kovi::test::WriteHarbourPdf(argv[2]);
  else if (name == "spread")
    kovi::test::WriteSpreadPdf(argv[2]);
  else if (name == "vertical")
    kovi::test::WriteVerticalPdf(argv[2]);
  else if (name == "markup")
    kovi::test::WriteMarkupOutlinePdf(argv[2]);
  else
    return 2;
  return 0;
}
