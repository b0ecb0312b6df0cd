/*
 * Runs the batch command line in-process on fixture PDFs in a temporary folder and checks exit
 * codes, messages and written files. A test passes its arguments to Run, which parses and executes
 * them and hands back the exit code and both output streams. Written projects are read back by
 * unpacking the archive, then taking its description and the picture library nested inside it.
 * Those are compared with the fixture's page count, words and outline titles. The later tests
 * carry one project on through publishing and web export, and check that projects with
 * unacceptable descriptions are refused.
 */
#include <gtest/gtest.h>
#include <minizip/unzip.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "Kovidesk/app/BatchCommand.h"
#include "Kovidesk/project/ProjectDescription.h"
#include "Kovidesk/publish/MagazineInspector.h"
#include "Kovidesk/xml/XmlDocument.h"
#include "PdfTestSupport.h"
#include "TempFolder.h"
#include "TestSupport.h"
#include "support/PdfFixture.h"
#include "support/ZipTools.h"

namespace fs = std::filesystem;
using namespace kovi;
using namespace kovi::test;

namespace {

// The code starts at -1, a value no test here expects, so an outcome that was never filled in
// cannot pass for a result.
struct Outcome {
  int code = -1;
  std::string out, err;
};

// Every entry of a project archive, by name.
std::map<std::string, std::string> ArchiveEntries(const fs::path& path) {
  std::map<std::string, std::string> entries;
  unzFile zip = unzOpen64(path.c_str());
  // An archive that cannot be opened gives an empty map, so a missing output shows up in the
  // callers as missing content.
  if (!zip) return entries;
  for (int more = unzGoToFirstFile(zip); more == UNZ_OK; more = unzGoToNextFile(zip)) {
    char name[512];
    unz_file_info64 info;
    unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0);
    // unzReadCurrentFile fills at most the length it is given, so the string takes the entry's
    // unpacked size before the read.
    std::string data(info.uncompressed_size, '\0');
    if (unzOpenCurrentFile(zip) == UNZ_OK) {
      unzReadCurrentFile(zip, data.data(), static_cast<unsigned>(data.size()));
      unzCloseCurrentFile(zip);
    }
    entries[name] = data;
  }
  unzClose(zip);
  return entries;
}

// The files of the project's picture library, which the archive holds as an archive of its own.
std::map<std::string, std::string> PictureLibrary(const std::map<std::string, std::string>& project,
                                                  const fs::path& scratch) {
  for (const auto& [name, data] : project) {
    // The match is on the end of the name, so the entry is found with or without a folder in front
    // of it.
    if (!name.ends_with("pictureLib.zip")) continue;
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before ArchiveEntries opens it.
    std::ofstream(scratch, std::ios::binary) << data;
    return ArchiveEntries(scratch);
  }
  return {};
}

// The project's XML description, found by the end of its entry name; empty if the archive has
// none, which the callers notice when they parse or compare it.
std::string Description(const std::map<std::string, std::string>& entries) {
  for (const auto& [name, data] : entries)
    if (name.ends_with("koviInfo.xml")) return data;
  return {};
}

// Gives each test its own maker folder and a Harbour.pdf beside it, all below one temporary
// folder. The tests name files with a leading "@", which Run resolves against that folder.
class PdfBatchTest : public ::testing::Test {
 protected:
  PdfBatchTest() : base(temp.path() / "maker/") {
    fs::create_directories(base / "SoftWareResources/FlashResources");
    // EXPECT is used because gtest's ASSERT macros return from the function, which a constructor
    // does not allow.
    EXPECT_TRUE(WriteFixture("harbour", temp.path() / "Harbour.pdf"));
  }
  Outcome Run(std::vector<std::string> args) {
    // "@first.kvd" becomes the full path of first.kvd in the temporary folder, while arguments
    // such as "--output" or "2-3" pass unchanged. The vector is taken by value because it is
    // rewritten here.
    for (std::string& a : args)
      if (a.starts_with("@")) a = (temp.path() / a.substr(1)).string();
    Outcome outcome;
    std::ostringstream out, err;
    CBatchCommand command = CBatchCommand::Parse(args);
    // Run is called whatever Parse made of the arguments, so wrong use also arrives as an exit
    // code and error text.
    outcome.code = command.Run(AppPaths(base.string()), out, err);
    outcome.out = out.str();
    outcome.err = err.str();
    return outcome;
  }

  // temp must stay declared first: base and cache are built from its path, and members are
  // initialised in the order of their declaration.
  TempFolder temp;
  fs::path base;
  // What a web export keeps for the next one stays in the test's folder.
  ScopedEnv cache{"XDG_CACHE_HOME", (temp.path() / "cache").string()};
};

TEST_F(PdfBatchTest, MakesAProjectAndAppendsToACopyOfAnother) {
  Outcome made = Run({"--import-pdf", "@Harbour.pdf", "--output", "@first.kvd"});
  ASSERT_EQ(made.code, 0) << made.err;
  // Standard output holds the written project's path and a newline, nothing more, so a script can
  // take it as it is.
  EXPECT_EQ(made.out, (temp.path() / "first.kvd").string() + "\n");
  std::map<std::string, std::string> first = ArchiveEntries(temp.path() / "first.kvd");
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(Description(first).c_str()));
  std::vector<pugi::xml_node> pages = ReadingOrder(doc);
  // ReadingOrder counts the covers along with the inner pages, so this covers all four pages of
  // the PDF wherever the import placed them.
  ASSERT_EQ(pages.size(), 4u);
  // Every page's picture travels in the project.
  std::map<std::string, std::string> pictures = PictureLibrary(first, temp.path() / "pictures.zip");
  for (pugi::xml_node page : pages) {
    std::string picture = page.attribute("rightBg").value();
    ASSERT_TRUE(picture.starts_with("pictureLib\\")) << picture;
    // "pictureLib\" is 11 characters long, so "pictureLib\a.jpg" is looked up as "a.jpg". A name
    // the library lacks gets an empty string from operator[] and fails the check.
    EXPECT_FALSE(pictures[picture.substr(11)].empty()) << picture;
  }

  // Pages 2-3, every one inner, after the pages of the first project; it stays as it was.
  auto before = fs::last_write_time(temp.path() / "first.kvd");
  Outcome added = Run({"--import-pdf", "@Harbour.pdf", "--into", "@first.kvd", "--pages", "2-3",
                       "--all-inner", "--output", "@second.kvd"});
  ASSERT_EQ(added.code, 0) << added.err;
  EXPECT_EQ(fs::last_write_time(temp.path() / "first.kvd"), before);
  pugi::xml_document second;
  ASSERT_TRUE(second.load_string(Description(ArchiveEntries(temp.path() / "second.kvd")).c_str()));
  std::vector<std::string> words;
  for (pugi::xml_node page : ReadingOrder(second)) words.push_back(PageWords(page));
  // Four pages plus two make six. The new ones go in before the back cover: Harbour, Lighthouse,
  // Boats, then the added Lighthouse (3) and Boats (4), and Goodbye still last (5).
  ASSERT_EQ(words.size(), 6u);
  EXPECT_NE(words[0].find("Harbour"), std::string::npos);
  EXPECT_NE(words[3].find("Lighthouse"), std::string::npos);
  EXPECT_NE(words[4].find("Boats"), std::string::npos);
  EXPECT_NE(words[5].find("Goodbye"), std::string::npos);
}

TEST_F(PdfBatchTest, AnEncryptedDocumentOpensWithThePasswordReadFromAFile) {
  // "sesame" is the user password, "owner" the owner password and 256 the key length. The single
  // quotes keep each path one shell argument, and --warning-exit-0 stops mere warnings from
  // failing the step.
  ASSERT_EQ(std::system(("qpdf --warning-exit-0 --encrypt sesame owner 256 -- '" +
                         (temp.path() / "Harbour.pdf").string() + "' '" +
                         (temp.path() / "locked.pdf").string() + "' >/dev/null 2>&1")
                            .c_str()),
            0)
      << "qpdf (scripts/install-deps.sh) makes the encrypted fixture";
  // The line ending is deliberate: the password must open the document although the file holds a
  // newline after it.
  std::ofstream(temp.path() / "right.txt") << "sesame\n";
  std::ofstream(temp.path() / "wrong.txt") << "guess\n";
  struct Case {
    std::vector<std::string> extra;
    int code;
    const char* says;
  };
  // A missing, wrong or unreadable password is a failure of the input (1), while a password given
  // on the command line itself is wrong use (2). The successful case comes last, and the file it
  // writes is checked after the loop.
  const std::vector<Case> cases{
      {{}, 1, "--password-file"},
      {{"--password-file", "@wrong.txt"}, 1, "密码"},
      {{"--password-file", "@absent.txt"}, 1, "读取密码"},
      {{"--password", "sesame"}, 2, "--password"},
      {{"--password-file", "@right.txt"}, 0, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"--import-pdf", "@locked.pdf", "--output", "@locked.kvd"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    SCOPED_TRACE(args.back());
    Outcome outcome = Run(args);
    EXPECT_EQ(outcome.code, c.code) << outcome.err;
    EXPECT_NE(outcome.err.find(c.says), std::string::npos) << outcome.err;
  }
  EXPECT_TRUE(fs::exists(temp.path() / "locked.kvd"));
}

TEST_F(PdfBatchTest, ExitCodesForWrongUseAndBadInput) {
  // The name ends in .pdf but the content does not match, so the refusal has to come from reading
  // the file.
  std::ofstream(temp.path() / "notes.pdf") << "plain text";
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* says;
  };
  // Code 2 means the arguments themselves are wrong, 1 that the input or output cannot be used, 0
  // that a project was made. The backward range "9-2" is therefore 2, "9-" is well formed but
  // starts beyond the four pages and gives 1, and "3-99" overlaps them, so pages 3 and 4 are
  // imported with a note on the error stream.
  const std::vector<Case> cases{
      {{"--import-pdf", "@Harbour.pdf"}, 2, "--import-pdf 需要 --output"},
      {{"--import-pdf", "@Harbour.pdf", "--output", "@x.kvd", "--pages", "9-2"}, 2, "--pages"},
      {{"--import-pdf", "@Harbour.pdf", "--output", "@x.kvd", "--icon", "a.ico"}, 2, "不能与"},
      {{"--import-pdf", "@notes.pdf", "--output", "@x.kvd"}, 1, "不是PDF"},
      {{"--import-pdf", "@Harbour.pdf", "--output", "@x.kvd", "--pages", "9-"}, 1, "共4页"},
      {{"--import-pdf", "@Harbour.pdf", "--into", "@missing.kvd", "--output", "@x.kvd"},
       1,
       "missing.kvd"},
      // The folder named for the output is named as missing.
      {{"--import-pdf", "@Harbour.pdf", "--output", "@nowhere/x.kvd"}, 1, "nowhere 不存在"},
      {{"--publish", "@Harbour.kvd", "--output", "@nowhere/X"}, 1, "nowhere 不存在"},
      // The pages there are imported, and the rest is said.
      {{"--import-pdf", "@Harbour.pdf", "--output", "@part.kvd", "--pages", "3-99"},
       0,
       "只有4页，已导入第3至4页"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    Outcome outcome = Run(c.args);
    EXPECT_EQ(outcome.code, c.code) << outcome.err;
    EXPECT_NE(outcome.err.find(c.says), std::string::npos) << outcome.err;
  }
  // The one case meant to succeed writes part.kvd, so an x.kvd here could only come from a run
  // that should have failed.
  EXPECT_FALSE(fs::exists(temp.path() / "x.kvd"));
}

// The catalogue's titles as a conforming parser reads them, and as the maker's own document does.
std::vector<std::string> Titles(const std::string& description, bool conforming) {
  std::vector<std::string> titles;
  if (conforming) {
    pugi::xml_document doc;
    // EXPECT again, since ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(doc.load_string(description.c_str())) << description;
    for (pugi::xml_node item : doc.document_element().child("catalogue").children("item"))
      titles.push_back(item.attribute("title").value());
    return titles;
  }
  CXmlDocument doc;
  EXPECT_TRUE(doc.Parse(description)) << doc.GetErrorText();
  // CXmlDocument is read through a moving position: back to the start, on to the root, into it, on
  // to the catalogue and into that. Only then does FindNext step through the items, so the order
  // of these calls matters. Without a catalogue the list stays empty.
  doc.ResetPosition();
  doc.FindNext();
  doc.EnterElement();
  if (doc.FindNext("catalogue") && doc.EnterElement())
    while (doc.FindNext("item")) titles.push_back(doc.GetAttribute("title"));
  return titles;
}

// Every page's background picture, with "/" between library and name.
std::vector<std::string> PagePictures(const std::string& description) {
  std::vector<std::string> pictures;
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_string(description.c_str()));
  for (pugi::xml_node page : ReadingOrder(doc)) {
    std::string picture = page.attribute("rightBg").value();
    // Published entries and exported files are looked up with "/". The replacement keeps the
    // length, so cutting 11 characters off the front still leaves the bare name.
    std::replace(picture.begin(), picture.end(), '\\', '/');
    pictures.push_back(picture);
  }
  return pictures;
}

// The whole file as raw bytes, or an empty string if it cannot be opened.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// A manual's outline holds "<foobar>" and the like: the project, the published magazine and the
// web site all carry every page picture, and the titles read back exactly, by a conforming parser
// and by the maker's own document alike.
TEST_F(PdfBatchTest, OutlineTitlesWithMarkupTravelThroughSavePublishAndExport) {
  // Publishing and web export work from the maker's resources, so the staged runtime and web
  // player are copied into this test's folder, where Run's AppPaths points.
  const fs::path stage = KOVI_TEST_STAGE_DIR;
  const fs::path resources = base / "SoftWareResources/FlashResources";
  fs::create_directories(resources / "Kovirun");
  fs::copy_file(stage / "SoftWareResources/FlashResources/Kovirun/Kovirun.exe",
                resources / "Kovirun/Kovirun.exe");
  // The web player as built, whatever files it is made of.
  fs::copy(stage / "SoftWareResources/FlashResources/web", resources / "web",
           fs::copy_options::recursive);
  ASSERT_TRUE(WriteFixture("markup", temp.path() / "Markup.pdf"));

  Outcome made = Run({"--import-pdf", "@Markup.pdf", "--output", "@markup.kvd"});
  ASSERT_EQ(made.code, 0) << made.err;
  const std::map<std::string, std::string> project = ArchiveEntries(temp.path() / "markup.kvd");
  const std::string saved = Description(project);
  const std::vector<std::string> pictures = PagePictures(saved);
  ASSERT_EQ(pictures.size(), 3u);
  // The same description goes through both parsers, since a title escaped wrongly may still read
  // back correctly in one of them.
  EXPECT_EQ(Titles(saved, true), MarkupTitles());
  EXPECT_EQ(Titles(saved, false), MarkupTitles());
  std::map<std::string, std::string> library =
      PictureLibrary(project, temp.path() / "pictures.zip");
  for (const std::string& picture : pictures)
    EXPECT_FALSE(library[picture.substr(11)].empty()) << picture;

  // Opened again, by the release and by the export.
  Outcome published = Run({"--publish", "@markup.kvd", "--output", "@Markup"});
  ASSERT_EQ(published.code, 0) << published.err;
  // The magazine is one executable with its files inside. The inspector reports each entry's
  // offset and size, and those cut the entry's bytes out of the file read here.
  const std::string magazine = Slurp(temp.path() / "Markup.exe");
  const MagazineReport report = InspectMagazine((temp.path() / "Markup.exe").string());
  ASSERT_TRUE(report.valid) << report.problem;
  std::map<std::string, std::string> payload;
  for (const InspectedEntry& entry : report.entries)
    payload[entry.name] =
        magazine.substr(static_cast<size_t>(entry.offset), static_cast<size_t>(entry.size));
  for (const std::string& picture : pictures) EXPECT_FALSE(payload[picture].empty()) << picture;
  EXPECT_EQ(Titles(payload["koviInfo.xml"], true), MarkupTitles());

  Outcome exported = Run({"--export-web", "@markup.kvd", "--output", "@site"});
  ASSERT_EQ(exported.code, 0) << exported.err;
  for (const std::string& picture : pictures)
    EXPECT_TRUE(fs::is_regular_file(temp.path() / "site" / picture)) << picture;
  const std::string site = Slurp(temp.path() / "site/koviInfo.xml");
  EXPECT_EQ(Titles(site, true), MarkupTitles());
  EXPECT_EQ(Titles(site, false), MarkupTitles());
  // The staging walk reads the whole description: it names every page picture.
  const std::vector<std::string> walked = ListResources(site);
  for (const std::string& picture : pictures) {
    // ListResources gives names with the backslashes the description uses, so the change made by
    // PagePictures is undone before the search.
    std::string named = picture;
    std::replace(named.begin(), named.end(), '/', '\\');
    EXPECT_NE(std::find(walked.begin(), walked.end(), named), walked.end()) << picture;
  }
}

// A project whose description no conforming parser reads safely is refused by every batch command
// that opens one, with the reason, and nothing is written.
TEST_F(PdfBatchTest, BatchCommandsRefuseAHostileProjectAndWriteNothing) {
  // 200 nested elements, each properly closed, so the depth is the one thing to refuse.
  std::string deep;
  for (int i = 0; i < 200; ++i) deep += "<a>";
  for (int i = 0; i < 200; ++i) deep += "</a>";
  // Each entity repeats the one before ten times: a is 10 characters, b 100 and c 1,000. The
  // expansion stays small, so the refusal has to come from the entities being there and not from
  // running out of memory.
  const std::string bomb =
      "<?xml version=\"1.0\"?><!DOCTYPE m [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
      "\"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]><m><coverPage letfBg=\"&c;\"/></m>";
  // The first description leaves coverPage unclosed and so is not well formed. Each of the three
  // must be refused with its own reason.
  const struct {
    const char* name;
    std::string description;
    const char* says;
  } projects[] = {
      {"broken.kvd", "<magazine><coverPage letfBg=\"\"></magazine>", "格式正确"},
      {"deep.kvd", deep, "嵌套"},
      {"bomb.kvd", bomb, "实体"},
  };
  for (const auto& p : projects) {
    MakeArchive(temp.path() / p.name, {{"koviInfo.xml", p.description}});
    const std::string project = "@" + std::string(p.name);
    // The PDF given to the import is a good one, so its refusal can only be due to the project it
    // is to be added to.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--publish", project, "--output", "@out"},
             {"--export-web", project, "--output", "@out"},
             {"--import-pdf", "@Harbour.pdf", "--into", project, "--output", "@out.kvd"}}) {
      SCOPED_TRACE(std::string(p.name) + " " + args.front());
      Outcome outcome = Run(args);
      EXPECT_EQ(outcome.code, 1) << outcome.err;
      EXPECT_NE(outcome.err.find(p.says), std::string::npos) << outcome.err;
      // The three names are the site folder, the published magazine and the project file. All
      // rounds share them, so a leftover from one command would also fail the rounds after it.
      for (const char* written : {"out", "out.exe", "out.kvd"})
        EXPECT_FALSE(fs::exists(temp.path() / written)) << written;
    }
  }
}
