// Project archives as the Windows makers wrote them: entry names in code page 936 (GBK) without
// the UTF-8 flag, every folder an archive of its own inside its parent. Written and read back with
// minizip, so the exact name bytes and flags are under the test's control; GBK bytes come from
// iconv.
#pragma once

#include <gtest/gtest.h>
#include <iconv.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "TempFolder.h"

namespace kovi::test {

// UTF-8 text in code page 936.
inline std::string Gbk(std::string_view utf8) {
  iconv_t cd = iconv_open("CP936", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    ADD_FAILURE() << "iconv cannot write CP936";
    return {};
  }
  std::string out(utf8.size() * 2 + 4, '\0');
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size();
  char* to = out.data();
  size_t toLeft = out.size();
  if (iconv(cd, &in, &inLeft, &to, &toLeft) == static_cast<size_t>(-1)) {
    ADD_FAILURE() << "not GBK text: " << utf8;
  }
  iconv_close(cd);
  out.resize(out.size() - toLeft);
  return out;
}

inline constexpr unsigned long kUtf8Flag = 0x800;

struct RawEntry {
  std::string name;  // the bytes stored as the entry name
  std::string content;
  unsigned long flags = 0;  // general purpose flags: 0 as the Windows makers wrote them
};

// Writes an archive with exactly these names and flags.
inline void WriteRawArchive(const std::filesystem::path& archive,
                            const std::vector<RawEntry>& entries) {
  zipFile zip = zipOpen64(archive.c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(zip, nullptr) << archive;
  for (const RawEntry& entry : entries) {
    zip_fileinfo info{};
    info.tmz_date.tm_year = 2008;
    info.tmz_date.tm_mday = 1;
    ASSERT_EQ(zipOpenNewFileInZip4(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                   Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                   Z_DEFAULT_STRATEGY, nullptr, 0, 0, entry.flags),
              ZIP_OK);
    ASSERT_EQ(
        zipWriteInFileInZip(zip, entry.content.data(), static_cast<unsigned>(entry.content.size())),
        ZIP_OK);
    ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
  }
  ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

// The bytes of such an archive, to be stored inside another one.
inline std::string RawArchiveBytes(const std::vector<RawEntry>& entries) {
  TempFolder scratch;
  WriteRawArchive(scratch.path() / "nested.zip", entries);
  return ReadFile(scratch.path() / "nested.zip");
}

struct ListedEntry {
  std::string path;  // nested archives' entries as "outer.zip/inner", with the raw name bytes
  unsigned long flags = 0;
  bool operator==(const ListedEntry&) const = default;
};

inline void PrintTo(const ListedEntry& entry, std::ostream* os) {
  *os << "{" << entry.path << ", flags " << entry.flags << "}";
}

// Every entry of an archive and of the archives nested in it, in stored order.
inline std::vector<ListedEntry> ListRawEntries(const std::filesystem::path& archive,
                                               const std::string& prefix = "") {
  std::vector<ListedEntry> listed;
  unzFile zip = unzOpen64(archive.c_str());
  if (zip == nullptr) {
    ADD_FAILURE() << "not an archive: " << archive;
    return listed;
  }
  for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
    unz_file_info64 info{};
    char name[1024] = {};
    if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name - 1, nullptr, 0, nullptr, 0) !=
        UNZ_OK) {
      ADD_FAILURE() << "unreadable entry in " << archive;
      break;
    }
    listed.push_back({prefix + name, info.flag});
    std::string entryName = name;
    if (entryName.size() > 4 && entryName.substr(entryName.size() - 4) == ".zip") {
      std::string bytes(info.uncompressed_size, '\0');
      EXPECT_EQ(unzOpenCurrentFile(zip), UNZ_OK);
      EXPECT_EQ(unzReadCurrentFile(zip, bytes.data(), static_cast<unsigned>(bytes.size())),
                static_cast<int>(bytes.size()));
      unzCloseCurrentFile(zip);
      TempFolder scratch;
      WriteFile(scratch.path() / "nested.zip", bytes);
      for (ListedEntry& inner :
           ListRawEntries(scratch.path() / "nested.zip", prefix + entryName + "/")) {
        listed.push_back(std::move(inner));
      }
    }
  }
  unzClose(zip);
  return listed;
}

// The content of one entry of an archive (no nested lookup); empty when it is missing.
inline std::string ReadRawEntry(const std::filesystem::path& archive, const std::string& name) {
  std::string content;
  unzFile zip = unzOpen64(archive.c_str());
  if (zip == nullptr) return content;
  unz_file_info64 info{};
  if (unzLocateFile(zip, name.c_str(), 1) == UNZ_OK &&
      unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK &&
      unzOpenCurrentFile(zip) == UNZ_OK) {
    content.resize(info.uncompressed_size);
    int got = unzReadCurrentFile(zip, content.data(), static_cast<unsigned>(content.size()));
    content.resize(got > 0 ? static_cast<size_t>(got) : 0);
    unzCloseCurrentFile(zip);
  }
  unzClose(zip);
  return content;
}

// A magazine project as a Windows maker saved it: "koviInfo.xml" in code page 936, declared
// gb2312, referring to Chinese file names; one nested archive per library; every name GBK without
// the UTF-8 flag.
struct WindowsProject {
  // The description under a declaration of the given encoding, as UTF-8 text.
  static std::string Description(const std::string& encoding) {
    return "<?xml version=\"1.0\" encoding=\"" + encoding +
           "\"?>\r\n"
           "<magazine><coverPage letfBg=\"pictureLib\\封面.jpg\" rightBg=\"pictureLib\\春天 "
           "花.jpg\" "
           "musicBg=\"audios\\背景音乐.mp3\">"
           "<element elementType=\"video\"><commonAttribute name=\"videos\\访谈.flv\"/>"
           "<videoAttrubute templateType=\"2\" templateName=\"\"/></element>"
           "<element elementType=\"text\"><commonAttribute "
           "name=\"\"/><content>春天来了</content></element>"
           "</coverPage><pages><page letfBg=\"pictureLib\\謀略.png\" rightBg=\"\" "
           "musicBg=\"\"/></pages>"
           "</magazine>";
  }
  // Every media file: library folder, file name (UTF-8) and content.
  struct Media {
    std::string library, name, content;
  };
  static std::vector<Media> Files() {
    return {{"pictureLib", "封面.jpg", "cover"},
            {"pictureLib", "春天 花.jpg", "flowers"},
            {"pictureLib", "謀略.png", "its second byte is a backslash"},
            {"audios", "背景音乐.mp3", "music"},
            {"videos", "访谈.flv", "interview"}};
  }

  static void Write(const std::filesystem::path& archive) {
    std::vector<RawEntry> top{{"koviInfo.xml", Gbk(Description("gb2312"))},
                              {"onLineKoviInfo.xml", Gbk(Description("gb2312"))}};
    for (const char* library : {"pictureLib", "audios", "videos"}) {
      std::vector<RawEntry> inner;
      for (const Media& media : Files()) {
        if (media.library == library) inner.push_back({Gbk(media.name), media.content});
      }
      top.push_back({std::string(library) + ".zip", RawArchiveBytes(inner)});
    }
    WriteRawArchive(archive, top);
  }
};

}  // namespace kovi::test
