/*
 * Parses a description, then either refuses it with a message for the author or migrates the tree
 * and writes it out again as text. The file function converts the bytes to UTF-8 first, passes
 * them through the same intake and replaces the file only when the result differs. Every refusal
 * leaves before the write, so the file on disk stays as it was.
 */
#include "Kovidesk/project/DescriptionIntake.h"

#include <unistd.h>

#include <fstream>
#include <iterator>

#include "Kovidesk/project/DescriptionEncoding.h"
#include "Kovidesk/project/DescriptionMigrations.h"
#include "Kovidesk/project/FolderOps.h"
#include "Kovidesk/xml/XmlTree.h"
#include "platform/AtomicFile.h"
#include "protocol/MakerProtocol.h"

namespace kovi {

DescriptionIntake TakeInDescription(std::string_view text) {
  DescriptionIntake intake;
  pugi::xml_document doc;
  const XmlTreeReading read = ReadXmlTree(doc, text);
  switch (read.problem) {
    case XmlTreeProblem::None: {
      // A missing version reads as 0, the oldest format, so such a text is migrated and not
      // refused as too new.
      const int version = doc.document_element().attribute(desc::attribute::kVersion).as_int(0);
      if (version > desc::kFormatVersion) {
        intake.problem =
            Filled(Tr(kDescriptionTooNew), {{"{version}", std::to_string(version)},
                                            {"{known}", std::to_string(desc::kFormatVersion)}});
        break;
      }
      // An older text is read as the movies read it: brought up to the current version first.
      MigrateDescription(doc.document_element());
      intake.ok = true;
      // A sixteenth of headroom for what escaping and migration add: 16000 bytes reserve 17000. It
      // only saves reallocations; a longer text still fits.
      intake.text.reserve(text.size() + text.size() / 16);
      WriteXmlTree(doc, intake.text);
      break;
    }
    case XmlTreeProblem::NotWellFormed:
      intake.problem = Filled(Tr(kDescriptionNotWellFormed), {{"{detail}", read.detail}});
      break;
    case XmlTreeProblem::TooDeep:
      intake.problem = Filled(Tr(kDescriptionTooDeep), {{"{depth}", std::to_string(kMaxXmlDepth)}});
      break;
    case XmlTreeProblem::DefinesEntities:
      intake.problem = Tr(kDescriptionDefinesEntities);
      break;
  }
  return intake;
}

bool TakeInDescriptionFile(const std::string& path, std::string& problem) {
  std::string text;
  {
    std::ifstream in(path, std::ios::binary);
    if (in) text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) {
      problem = path;
      return false;
    }
  }
  DescriptionIntake intake = TakeInDescription(DescriptionAsUtf8(text));
  if (!intake.ok) {
    problem = std::move(intake.problem);
    return false;
  }
  // Compared with the bytes as read, not with their UTF-8 form, so a file whose encoding alone
  // changed is still rewritten.
  if (intake.text == text) return true;
  const bool written = platform::WriteFileAtomically(
      path, intake.text, platform::Durability::Synced, platform::CAtomicFile::Name::Visible);
  if (!written) problem = path;
  return written;
}

}  // namespace kovi
