/*
 * These tests pack folders and unpack archives on real files in a temporary folder, then compare
 * the resulting trees, bytes and messages with fixed expectations. A folder packs into a zip
 * beside it, with each subfolder as a zip inside that zip, and unpacking turns every such level
 * back into a folder. Unpacking deletes the archive it read, so tests that want the source for
 * comparison rename the zip first and let it unpack under another name. Results arrive by three
 * ways that have to be read together: the return value, the optional complete flag, and the
 * messages and progress collected by the scripted UI. Python's zipfile and the unzip tool serve as
 * independent readers of what was written.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#include "Kovidesk/project/ProjectArchive.h"
#include "TempFolder.h"
#include "fakes/ScriptedUi.h"
#include "support/WindowsArchives.h"
#include "support/ZipTools.h"

namespace fs = std::filesystem;

namespace kovi::test {
namespace {

using Strings = std::vector<std::string>;

// googletest builds a new fixture for each test, so every test starts with its own folder and no
// messages. Within one test the messages pile up, which is why tests that unpack repeatedly clear
// them in between.
class ArchiveTest : public ::testing::Test {
 protected:
  // Pass relative paths only: joining an absolute one with operator/ would drop the temporary
  // folder and point at the real file system.
  fs::path Path(const std::string& rel) const { return temp.path() / rel; }

  TempFolder temp;
  ScriptedUi ui;
};

// A folder without files must still give an archive that opens and lists nothing, without any
// message.
TEST_F(ArchiveTest, EmptyFolderGivesAValidEmptyArchive) {
  fs::create_directory(Path("empty"));
  EXPECT_TRUE(PackFolder(Path("empty").string(), ui));
  EXPECT_EQ(ListArchive(Path("empty.zip")), Strings{});
  EXPECT_TRUE(ui.messages.empty());
}

// The same tree is packed twice, once with the default limit for nesting in memory and once with a
// limit of 0, and both must give one layout.
TEST_F(ArchiveTest, EveryFolderLevelIsAnArchiveOfItsOwn) {
  WriteFile(Path("MakeData/koviInfo.xml"), "<m/>");
  WriteFile(Path("MakeData/pictureLib/封面.jpg"), "jpeg");
  WriteFile(Path("MakeData/pictureLib/deeper/b.png"), "png");
  WriteFile(Path("MakeData/pictureLib/deeper/deepest/c.txt"), "c");
  fs::create_directories(Path("MakeData/emptyLib"));

  // An empty folder still gets its archive, so emptyLib.zip appears with nothing below it. The
  // names are in byte order, which puts the Chinese name after deeper.zip because its UTF-8 bytes
  // lie above ASCII.
  const Strings layout{"emptyLib.zip",
                       "koviInfo.xml",
                       "pictureLib.zip",
                       "pictureLib.zip/deeper.zip",
                       "pictureLib.zip/deeper.zip/b.png",
                       "pictureLib.zip/deeper.zip/deepest.zip",
                       "pictureLib.zip/deeper.zip/deepest.zip/c.txt",
                       "pictureLib.zip/封面.jpg"};
  ASSERT_TRUE(PackFolder(Path("MakeData").string(), ui));
  EXPECT_EQ(ListArchive(Path("MakeData.zip")), layout);
  // Nested through scratch files instead of memory: the same layout, and no scratch file left.
  ASSERT_TRUE(PackFolder(Path("MakeData").string(), ui, 0));
  // The second run writes to the same MakeData.zip, so an equal listing also means that the first
  // archive was replaced and not added to.
  EXPECT_EQ(ListArchive(Path("MakeData.zip")), layout);
  EXPECT_TRUE(ui.messages.empty());
  // The whole temporary folder is compared, so a scratch file left anywhere in it, or a source
  // file lost, fails here.
  EXPECT_EQ(Tree(temp.path()),
            (Strings{"MakeData.zip", "MakeData/", "MakeData/emptyLib/", "MakeData/koviInfo.xml",
                     "MakeData/pictureLib/", "MakeData/pictureLib/deeper/",
                     "MakeData/pictureLib/deeper/b.png", "MakeData/pictureLib/deeper/deepest/",
                     "MakeData/pictureLib/deeper/deepest/c.txt", "MakeData/pictureLib/封面.jpg"}));
}

TEST_F(ArchiveTest, UnpackRestoresEveryLevelAndLeavesNoArchiveBehind) {
  std::string big(300000, '\0');
  // Fills the file with varied binary bytes, zeros included: i = 1 gives 0xEF, and i = 32 gives
  // 0xE0 ^ 1 = 0xE1. Text handling or a cut at a zero byte would show in the comparison below.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 7919) ^ (i >> 5));
  WriteFile(Path("src/a.txt"), "a");
  WriteFile(Path("src/big.bin"), big);
  WriteFile(Path("src/sub/b.txt"), "b");
  WriteFile(Path("src/sub/subsub/c.txt"), "c");
  WriteFile(Path("src/UPPER.ZIP"), "not unpacked: the extension differs in case");
  ASSERT_TRUE(PackFolder(Path("src").string(), ui));
  // The target folder takes the archive's name without its extension, so after the rename the
  // files land in copy/ and src/ stays as the reference.
  fs::rename(Path("src.zip"), Path("copy.zip"));

  // The return value does not say that everything came out: a broken archive also returns true
  // further down. Starting from false proves that the call sets the flag.
  bool complete = false;
  ASSERT_TRUE(UnpackArchive(Path("copy.zip").string(), ui, &complete));
  EXPECT_TRUE(complete);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_FALSE(fs::exists(Path("copy.zip")));
  EXPECT_EQ(Tree(Path("copy")), Tree(Path("src")));
  EXPECT_EQ(ReadFile(Path("copy/big.bin")), big);
  EXPECT_EQ(ReadFile(Path("copy/sub/subsub/c.txt")), "c");
}

// Small files are deflated ahead on other threads and written in order, bigger ones streamed;
// zipfile checks every entry's bytes and checksum against the file it came from.
TEST_F(ArchiveTest, ManyFilesComeOutInOrderWithTheirExactBytes) {
  Strings expected;
  for (int i = 0; i < 150; ++i) {
    // Adding 1000 and dropping the first digit pads the number to three places: i = 7 gives
    // f007.jpg, i = 75 gives f075.xml. Name order then equals loop order, which the expected list
    // relies on.
    std::string name = "f" + std::to_string(1000 + i).substr(1) + (i % 3 ? ".jpg" : ".xml");
    // Sizes run from 1 byte to 145574 (149 * 977 + 1), so entries take differing times to compress
    // and would come out of order if they were written as they finish.
    std::string body(static_cast<size_t>(i) * 977 + 1, '\0');
    for (size_t k = 0; k < body.size(); ++k) {
      // The .jpg bodies are scrambled bytes; the .xml bodies are runs of seven equal characters
      // that shrink well. For i = 0, k = 7 picks index 1, which is 'b'.
      body[k] = static_cast<char>(i % 3 ? (k * 2654435761u) >> 13 : "ab \n"[(k / 7 + i) % 4]);
    }
    WriteFile(Path("many") / name, body);
    // Order follows the names on disk, not the entry names: folder f075 comes before file
    // f075.xml, although f075.zip would sort after it.
    if (i == 75) expected.insert(expected.end(), {"f075.zip", "f075.zip/inner.txt"});
    expected.push_back(name);
  }
  WriteFile(Path("many/f075/inner.txt"), "a folder amid the files");
  WriteFile(Path("many/zz-big.bin"), std::string(17 << 20, 'z'));  // too big to be read whole
  expected.push_back("zz-big.bin");
  ASSERT_TRUE(PackFolder(Path("many").string(), ui));
  EXPECT_TRUE(ui.messages.empty());

  // Walks the archive in its stored order and opens inner archives from memory. Cutting the last
  // four characters turns an entry such as f075.zip back into the folder it was packed from. A
  // mismatch adds a word to the printed line, so it fails the list comparison, and zipfile raises
  // an error on a wrong checksum.
  const char* script = R"(
import io, os, sys, zipfile
def walk(data, folder, prefix):
    with zipfile.ZipFile(io.BytesIO(data)) as z:
        for info in z.infolist():
            body = z.read(info)
            path = os.path.join(folder, info.filename)
            if info.filename.endswith('.zip'):
                print(prefix + info.filename)
                walk(body, path[:-4], prefix + info.filename + '/')
            else:
                print(prefix + info.filename + ('' if open(path, 'rb').read() == body else ' differs'))
walk(open(sys.argv[1], 'rb').read(), sys.argv[2], '')
)";
  Strings inArchive;
  std::istringstream lines(RunPython(script, {Path("many.zip").string(), Path("many").string()}));
  for (std::string line; std::getline(lines, line);) inArchive.push_back(line);
  // Neither list is sorted here, because the order itself is under test.
  EXPECT_EQ(inArchive, expected);
}

// Media that are compressed already are stored, everything else is deflated: by the name where it
// tells (whatever the bytes), by the signature of a clip, else by whether the first bytes shrink.
// Both the files read ahead and the big ones streamed choose alike, and any tool reads the result.
TEST_F(ArchiveTest, CompressedMediaAreStoredAndTheRestDeflated) {
  std::string text;
  for (int i = 0; text.size() < (70 << 10); ++i)
    text += "<element name=\"pictureLib\\p" + std::to_string(i) + ".jpg\"/>\n";
  // The generator has a fixed seed, so the noise is the same on every run. Random bytes do not
  // shrink, which is what the check of the first bytes has to notice.
  std::string noise(70 << 10, '\0');
  std::mt19937 random(12);
  for (char& c : noise) c = static_cast<char>(random());
  // One file to pack and the way its entry has to be kept. The method must match the word the
  // script below prints, since whole lines are compared.
  struct Case {
    const char* name;
    std::string body;
    const char* method;  // as zipfile names it
  };
  // The media names carry text that would shrink well, so "stored" can only come from the name, in
  // capitals too. The three .swf rows differ just in their first three bytes. In zz-noise.bin 70
  // KiB of noise is followed by 17 MiB of one letter: the file as a whole would shrink, yet its
  // start makes it stored.
  const Case cases[] = {
      {"photo.JPG", text, "stored"},
      {"clip.flv", text, "stored"},
      {"song.mp3", text, "stored"},
      {"movie.mp4", text, "stored"},
      {"pic.png", text, "stored"},
      {"anim.gif", text, "stored"},
      {"packed.swf", "CWS" + text, "stored"},
      {"lzma.swf", "ZWS" + text, "stored"},
      {"plain.swf", "FWS" + text, "deflated"},
      {"koviInfo.xml", text, "deflated"},
      {"noise.dat", noise, "stored"},
      {"sub/inner.png", noise, "stored"},
      {"sub/inner.txt", text, "deflated"},
      {"empty.txt", "", "deflated"},
      // Too big to be read whole: the first buffer decides.
      {"zz-noise.bin", std::string(noise).append(17 << 20, 'n'), "stored"},
      {"zz-text.log", std::string(17 << 20, 't'), "deflated"},
  };
  Strings expected;
  for (const Case& c : cases) {
    WriteFile(Path("media") / c.name, c.body);
    std::string name = c.name;
    // Maps a path on disk to its place in the nested archive: sub/inner.png becomes
    // sub.zip/inner.png.
    if (name.rfind("sub/", 0) == 0) name = "sub.zip/" + name.substr(4);
    expected.push_back(name + " " + c.method + " ok");
  }
  // The inner archive is an entry too, and is stored because its contents have been through this
  // choice already. The script prints ok for it without comparing, as there is no such file on
  // disk.
  expected.push_back("sub.zip stored ok");
  // The cases are not listed in archive order, so both sides are sorted; this test is about
  // methods and bytes.
  std::sort(expected.begin(), expected.end());
  ASSERT_TRUE(PackFolder(Path("media").string(), ui));
  EXPECT_TRUE(ui.messages.empty());

  const char* script = R"(
import io, os, sys, zipfile
names = {0: 'stored', 8: 'deflated'}
def walk(data, folder, prefix):
    with zipfile.ZipFile(io.BytesIO(data)) as z:
        for info in z.infolist():
            body = z.read(info)
            path = os.path.join(folder, info.filename)
            same = info.filename.endswith('.zip') or open(path, 'rb').read() == body
            print(prefix + info.filename, names.get(info.compress_type, '?'), 'ok' if same else 'differs')
            if info.filename.endswith('.zip'):
                walk(body, path[:-4], prefix + info.filename + '/')
walk(open(sys.argv[1], 'rb').read(), sys.argv[2], '')
)";
  Strings inArchive;
  std::istringstream lines(RunPython(script, {Path("media.zip").string(), Path("media").string()}));
  for (std::string line; std::getline(lines, line);) inArchive.push_back(line);
  std::sort(inArchive.begin(), inArchive.end());
  EXPECT_EQ(inArchive, expected);
  // Info-ZIP's own check of every entry's data and checksum.
  std::string command = "unzip -tqq '" + Path("media.zip").string() + "' >/dev/null 2>&1";
  // The path stands in single quotes for the shell, so it must not contain one itself. The unzip
  // program has to be installed, or the command fails.
  EXPECT_EQ(std::system(command.c_str()), 0);
}

// Inside an archive, a zip file that was packed looks just like a packed subfolder, so the round
// trip does not keep it as a file.
TEST_F(ArchiveTest, AZipFileInThePackedFolderComesBackAsAFolder) {
  WriteFile(Path("inner/x.txt"), "x");
  ASSERT_TRUE(PackFolder(Path("inner").string(), ui));
  fs::create_directory(Path("outer"));
  fs::rename(Path("inner.zip"), Path("outer/real.zip"));
  ASSERT_TRUE(PackFolder(Path("outer").string(), ui));

  // The outer folder still exists, so this unpacks over the source, and real.zip from before the
  // packing has to be removed before the trees are compared.
  ASSERT_TRUE(UnpackArchive(Path("outer.zip").string(), ui));
  fs::remove_all(Path("outer/real.zip"));  // the packed original
  EXPECT_EQ(Tree(Path("outer")), (Strings{"real/", "real/x.txt"}));
}

TEST_F(ArchiveTest, UnpackingIntoAnExistingFolderReplacesFilesOfTheSameName) {
  MakeArchive(Path("a.zip"), {{"same.txt", "new"}, {"other.txt", "o"}});
  // The old text is longer than the new one, so writing over it without truncating would leave a
  // visible tail.
  WriteFile(Path("a/same.txt"), "old and longer");
  WriteFile(Path("a/kept.txt"), "kept");
  ASSERT_TRUE(UnpackArchive(Path("a.zip").string(), ui));
  EXPECT_EQ(ReadFile(Path("a/same.txt")), "new");
  EXPECT_EQ(ReadFile(Path("a/kept.txt")), "kept");
  EXPECT_EQ(ReadFile(Path("a/other.txt")), "o");
}

// The progress window hears how far packing and unpacking are: in order, never past the total,
// ending at it, with steps in between (the bytes of the folder's files when packing, the bytes
// of the archive file when unpacking, nested levels included).
TEST_F(ArchiveTest, PackingAndUnpackingReportHowFarTheyAre) {
  // An ASSERT inside this lambda leaves only the lambda, not the test, and needs it to return
  // void. Starting from last = 0, a report may repeat the previous value but never fall below it.
  auto checkReports = [](const ScriptedUi& seen, uint64_t total, const char* what) {
    ASSERT_FALSE(seen.progress.empty()) << what;
    uint64_t last = 0;
    bool between = false;
    for (const auto& [done, reportedTotal] : seen.progress) {
      EXPECT_EQ(reportedTotal, total) << what;
      EXPECT_GE(done, last) << what;
      EXPECT_LE(done, total) << what;
      // Without this, a single report of the full total at the end would pass every other check.
      between = between || (done > 0 && done < total);
      last = done;
    }
    EXPECT_EQ(last, total) << what;
    EXPECT_TRUE(between) << what << ": no step between start and end";
  };
  WriteFile(Path("src/koviInfo.xml"), std::string(5000, 'x'));
  WriteFile(Path("src/pictureLib/a.jpg"), std::string(70000, 'a'));
  WriteFile(Path("src/pictureLib/deeper/b.png"), std::string(30000, 'b'));
  WriteFile(Path("src/videos/c.flv"), std::string(120000, 'c'));
  // The total is 225000: only the bytes of files count, not folders or the inner archives built on
  // the way.
  const uint64_t folderBytes = 5000 + 70000 + 30000 + 120000;

  // Runs once with the default limit and once with 0, which sends inner archives through scratch
  // files; that extra work must not be counted as progress. The UIs are new in each round so that
  // reports do not mix.
  for (uint64_t nestInMemory : {kInMemoryNestLimit, uint64_t{0}}) {
    ScriptedUi packing, unpacking;
    ASSERT_TRUE(PackFolder(Path("src").string(), packing, nestInMemory));
    checkReports(packing, folderBytes, "packing");
    // The size has to be read now, since unpacking deletes the archive.
    const uint64_t archiveBytes = fs::file_size(Path("src.zip"));
    fs::rename(Path("src.zip"), Path("copy.zip"));
    bool complete = false;
    ASSERT_TRUE(UnpackArchive(Path("copy.zip").string(), unpacking, &complete));
    EXPECT_TRUE(complete);
    checkReports(unpacking, archiveBytes, "unpacking");
    // Clears the target so that the second round does not unpack over the first one's files.
    fs::remove_all(Path("copy"));
  }
}

// An empty result means that nothing usable is left of the name. Only the part after the last
// slash survives, and then a leading drive and leading or inner "..\" steps are cut as well:
// "a/../b/..\c.txt" first gives "..\c.txt", then "c.txt". Other backslashes stay, being ordinary
// characters in a file name on this platform.
TEST(SafeEntryNameTest, NamesAreCutToWhatLiesInsideTheTarget) {
  const struct {
    const char* name;
    const char* safe;
  } cases[] = {
      {"plain.jpg", "plain.jpg"},
      {"C:\\evil.txt", "evil.txt"},
      {"c:/evil.txt", "evil.txt"},
      {"\\\\server\\share.txt", "server\\share.txt"},  // a backslash is only a character here
      {"/etc/passwd", "passwd"},
      {"..\\..\\up.txt", "up.txt"},
      {"a\\..\\b\\..\\c.txt", "c.txt"},
      {"a/../b/..\\c.txt", "c.txt"},
      {"../../up.txt", "up.txt"},
      {"sub/dir/file.txt", "file.txt"},
      {"..", ""},
      {".", ""},
      {"", ""},
      {"a/..", ""},
      {"dir/", ""},
      {"C:", ""},
      {"..\\", "..\\"},  // one odd but harmless file name inside the target
      {"...", "..."},
  };
  for (const auto& c : cases) EXPECT_EQ(SafeEntryName(c.name), c.safe) << c.name;
  // The length is given because the literal would otherwise end at its zero byte. Such a name is
  // refused whole and not shortened to "a", which is what C functions would see.
  EXPECT_EQ(SafeEntryName(std::string_view("a\0b", 3)), "");
}

// Whatever the entry names say, nothing appears outside the target folder.
TEST_F(ArchiveTest, HostileNamesStayInsideTheTarget) {
  // The archive lies two levels down so that names climbing out would still land under work/ and
  // show in its tree: from work/in/hostile, "../up1.txt" would reach work/in and
  // "a/../../../up7.txt" would reach work.
  fs::create_directories(Path("work/in"));
  MakeArchive(Path("work/in/hostile.zip"), {{"../up1.txt", "1"},
                                            {"..\\..\\up2.txt", "2"},
                                            {"/tmp/abs3.txt", "3"},
                                            {"C:\\drive4.txt", "4"},
                                            {"C:/x/../../drive5.txt", "5"},
                                            {"sub/dir/flat6.txt", "6"},
                                            {"..", "dots"},
                                            {".", "dot"},
                                            {"a/../../../up7.txt", "7"}});
  ASSERT_TRUE(UnpackArchive(Path("work/in/hostile.zip").string(), ui));
  // Nine entries give seven files: "." and ".." have no usable name and produce nothing.
  EXPECT_EQ(Tree(Path("work")),
            (Strings{"in/", "in/hostile/", "in/hostile/abs3.txt", "in/hostile/drive4.txt",
                     "in/hostile/drive5.txt", "in/hostile/flat6.txt", "in/hostile/up1.txt",
                     "in/hostile/up2.txt", "in/hostile/up7.txt"}));
  EXPECT_EQ(ReadFile(Path("work/in/hostile/up2.txt")), "2");
}

// The Windows makers stored names in code page 936 without the UTF-8 flag, at every level.
TEST_F(ArchiveTest, WindowsMakerNamesComeOutAsUtf8AtEveryLevel) {
  // Names go in as raw code page 936 bytes. In the third one the second byte of a character equals
  // a backslash, so a path rule applied before the conversion could take it for a separator.
  const std::string pictures = RawArchiveBytes({{Gbk("封面.jpg"), "cover"},
                                                {Gbk("春天 花.jpg"), "flowers"},
                                                {Gbk("謀略.png"), "trail byte is a backslash"}});
  const std::string deeper = RawArchiveBytes({{Gbk("第二层.txt"), "second"}});
  // The inner archive's own name is in code page 936 too, and it has to be converted before it can
  // name the folder its contents go to.
  const std::string own = RawArchiveBytes({{Gbk("杂志.swf"), "clip"}, {Gbk("更深.zip"), deeper}});
  WriteRawArchive(
      Path("editFile.zip"),
      {{"koviInfo.xml", "<m/>"}, {"pictureLib.zip", pictures}, {Gbk("我的素材.zip"), own}});

  ASSERT_TRUE(UnpackArchive(Path("editFile.zip").string(), ui));
  // The streamed part is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
  EXPECT_EQ(Tree(Path("editFile")),
            (Strings{"koviInfo.xml", "pictureLib/", "pictureLib/封面.jpg", "pictureLib/春天 花.jpg",
                     "pictureLib/謀略.png", "我的素材/", "我的素材/更深/",
                     "我的素材/更深/第二层.txt", "我的素材/杂志.swf"}));
  EXPECT_EQ(ReadFile(Path("editFile/pictureLib/謀略.png")), "trail byte is a backslash");
  EXPECT_EQ(ReadFile(Path("editFile/我的素材/更深/第二层.txt")), "second");
}

// Flagged names, plain ASCII and UTF-8 stay as they are next to GBK names.
TEST_F(ArchiveTest, MixedNamesComeOutAsUtf8) {
  // The last name has no flag but is valid UTF-8. It must be recognised as that first, since
  // reading its bytes as code page 936 would give other characters.
  WriteRawArchive(Path("mixed.zip"), {{"春天.jpg", "flagged", kUtf8Flag},
                                      {Gbk("秋天.jpg"), "gbk"},
                                      {"plain.txt", "ascii"},
                                      {"夏天.jpg", "utf-8 without the flag"}});
  ASSERT_TRUE(UnpackArchive(Path("mixed.zip").string(), ui));
  EXPECT_TRUE(ui.messages.empty());
  // In byte order the three Chinese names start with E5, E6 and E7, after the ASCII name.
  EXPECT_EQ(Tree(Path("mixed")), (Strings{"plain.txt", "夏天.jpg", "春天.jpg", "秋天.jpg"}));
  EXPECT_EQ(ReadFile(Path("mixed/秋天.jpg")), "gbk");
  EXPECT_EQ(ReadFile(Path("mixed/春天.jpg")), "flagged");
}

// A name that is neither UTF-8 nor code page 936 (or reads as control characters there) names
// nothing: the whole archive is refused, and what came out before it is removed.
TEST_F(ArchiveTest, ANameThatIsNeitherRefusesTheArchive) {
  // The first literal is split because a hex escape takes every hex digit that follows: unsplit,
  // the letters "bad" would become part of \xFE. In the second name the dot ends the escape, and
  // E9 followed by a dot is valid in neither encoding.
  for (const std::string bad : {std::string("\xFF\xFE"
                                            "bad.jpg"),
                                std::string("caf\xE9.jpg")}) {
    SCOPED_TRACE(bad);
    ui.messages.clear();
    // One good entry comes before the bad name and one after it, to show that neither survives.
    WriteRawArchive(Path("mixed.zip"),
                    {{"plain.txt", "ascii"}, {bad, "neither"}, {"after.txt", "after"}});
    bool complete = true;
    ASSERT_TRUE(UnpackArchive(Path("mixed.zip").string(), ui, &complete));
    EXPECT_FALSE(complete);
    ASSERT_EQ(ui.messages.size(), 1u);
    // The message shows the unreadable bytes as \x escapes, so the text handed to the UI stays
    // printable.
    EXPECT_NE(ui.messages.front().find("\\x"), std::string::npos) << ui.messages.front();
    // The archive itself is gone as well, not just the target folder.
    EXPECT_TRUE(fs::is_empty(temp.path()));
  }
}

// The target holds a link to a file and a link to a folder, both leading outside. Following the
// first would overwrite the victim, and following the second would put evil.txt beside it, so each
// entry must take the place of the link with its name.
TEST_F(ArchiveTest, LinksInTheTargetAreReplacedNotFollowed) {
  WriteFile(Path("outside/victim.txt"), "untouched");
  fs::create_directories(Path("t"));
  fs::create_symlink(Path("outside/victim.txt"), Path("t/victim.txt"));
  fs::create_directory_symlink(Path("outside"), Path("t/sub"));
  WriteFile(Path("nest/evil.txt"), "evil");
  // Packed only to get the bytes of a valid inner archive, which then goes into t.zip under the
  // name of the linked folder.
  ASSERT_TRUE(PackFolder(Path("nest").string(), ui));
  MakeArchive(Path("t.zip"), {{"victim.txt", "replaced"}, {"sub.zip", ReadFile(Path("nest.zip"))}});

  ASSERT_TRUE(UnpackArchive(Path("t.zip").string(), ui));
  EXPECT_EQ(ReadFile(Path("outside/victim.txt")), "untouched");
  EXPECT_EQ(Tree(Path("outside")), Strings{"victim.txt"});
  EXPECT_FALSE(fs::is_symlink(Path("t/victim.txt")));
  EXPECT_EQ(ReadFile(Path("t/victim.txt")), "replaced");
}

// The script builds from the inside out, so the outermost leaf.txt says 1 and the innermost 40.
// The default nesting limit must stay below forty for this test to reach it.
TEST_F(ArchiveTest, DeepNestingStops) {
  // Forty archives, each holding the next one.
  RunPython(R"(
import io, sys, zipfile
data = b''
for level in range(40, 0, -1):
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, 'w') as z:
        z.writestr('leaf.txt', str(level))
        if data:
            z.writestr('n.zip', data)
    data = buf.getvalue()
open(sys.argv[1], 'wb').write(data)
)",
            {Path("deep.zip").string()});
  bool complete = true;
  ASSERT_TRUE(UnpackArchive(Path("deep.zip").string(), ui, &complete));
  EXPECT_FALSE(complete);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_NE(ui.messages.front().find("n.zip"), std::string::npos) << ui.messages.front();
  // The expected number is read from the default limits, so the test follows a change of the
  // limit.
  EXPECT_NE(ui.messages.front().find(std::to_string(UnpackLimits{}.nesting)), std::string::npos);
  // The whole archive is given up: the levels that came out are removed again.
  EXPECT_TRUE(fs::is_empty(temp.path()));
}

TEST_F(ArchiveTest, BrokenArchivesGiveTheirMessagesAndWriteNothing) {
  // These texts are fixed: they name folders.zip and sizes.zip whatever the archive is called, and
  // all four appear in this order for each broken archive.
  const Strings cannotOpen{"* Failed to open folders.zip",
                           "* Failed to set base dir for folders.zip",
                           "* Failed to get index of folders.zip", "* Failed to close sizes.zip"};
  WriteFile(Path("good/a.txt"), std::string(5000, 'a'));
  WriteFile(Path("good/b.txt"), "b");
  PackFolder(Path("good").string(), ui);
  // A valid archive to cut up. A zip without a comment ends in a 22-byte record that leads to its
  // directory, so removing 30 bytes takes that record and the end of the directory, while the file
  // data before it is intact.
  const std::string good = ReadFile(Path("good.zip"));

  const struct {
    const char* name;
    std::string content;
  } cases[] = {
      {"text.zip", "this is not an archive"},
      {"empty.zip", ""},
      {"truncated.zip", good.substr(0, good.size() / 2)},
      {"cut-directory.zip", good.substr(0, good.size() - 30)},
  };
  for (const auto& c : cases) {
    // A new folder for each case, so that the tree check sees only what this archive left.
    TempFolder place;
    WriteFile(place.path() / c.name, c.content);
    ui.messages.clear();
    bool complete = true;
    ASSERT_TRUE(UnpackArchive((place.path() / c.name).string(), ui, &complete));
    EXPECT_FALSE(complete) << c.name;
    EXPECT_EQ(ui.messages, cannotOpen) << c.name;
    std::string folder = fs::path(c.name).stem().string();
    EXPECT_EQ(Tree(place.path()), Strings{folder + "/"})
        << c.name;  // archive deleted, folder empty
  }
}

// Unlike an unreadable name or too deep nesting, damaged data costs only the entry it belongs to.
TEST_F(ArchiveTest, ADamagedEntryIsLeftOutAndTheOthersAreExtracted) {
  MakeArchive(Path("d.zip"), {{"first.txt", std::string(4000, 'x')}, {"second.txt", "fine"}});
  std::string bytes = ReadFile(Path("d.zip"));
  // The first match is the name in the entry's local header, and 9 is the length of "first.txt".
  size_t data = bytes.find("first.txt") + 9;  // compressed data follows the local name
  // XOR with a non-zero value is certain to change the byte, whatever the compressor wrote there.
  bytes[data + 3] = static_cast<char>(bytes[data + 3] ^ 0x55);
  WriteFile(Path("d.zip"), bytes);
  // A file from before must outlive the failed entry, so the damaged data may not replace or
  // truncate it.
  WriteFile(Path("d/first.txt"), "previous");

  bool complete = true;
  ASSERT_TRUE(UnpackArchive(Path("d.zip").string(), ui, &complete));
  EXPECT_FALSE(complete);  // the caller learns what the silent extraction left out
  EXPECT_EQ(ReadFile(Path("d/first.txt")), "previous");
  EXPECT_EQ(ReadFile(Path("d/second.txt")), "fine");
  EXPECT_EQ(Tree(Path("d")), (Strings{"first.txt", "second.txt"}));
}

// Here the return value is false: nothing was started, so the archive is kept and no message is
// shown.
TEST_F(ArchiveTest, TargetFolderThatCannotBeMade) {
  MakeArchive(Path("x.zip"), {{"a", "a"}});
  WriteFile(Path("x"), "a file where the folder would go");
  EXPECT_FALSE(UnpackArchive(Path("x.zip").string(), ui));
  EXPECT_TRUE(fs::exists(Path("x.zip")));
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ArchiveTest, PackingProblemsAreShownAndPackingGoesOn) {
  WriteFile(Path("p/ok.txt"), "ok");
  // The link exists but its target does not, so the name is found in the folder while the file
  // cannot be read.
  fs::create_symlink(Path("p/missing-target"), Path("p/dangling.txt"));
  // Opening a pipe for reading waits until someone opens it for writing, which never happens here.
  ASSERT_EQ(mkfifo(Path("p/pipe").c_str(), 0600), 0);  // must not stall the packing
  ASSERT_TRUE(PackFolder(Path("p").string(), ui));
  EXPECT_EQ(ui.messages, (Strings{"* Failed to add dangling.txt", "* Failed to add pipe"}));
  EXPECT_EQ(ListArchive(Path("p.zip")), Strings{"ok.txt"});

  ui.messages.clear();
  fs::create_directory(Path("q"));
  fs::create_directory(Path("q.zip"));  // the archive cannot be created
  // Even with no archive created the call returns true, so the message is the only sign of the
  // failure.
  ASSERT_TRUE(PackFolder(Path("q").string(), ui));
  EXPECT_EQ(ui.messages, Strings{"* Failed to create empty zipped file."});
}

}  // namespace
}  // namespace kovi::test
