// kovi_rsrc: makes the ".rsrc" section of one of our programs.
//   kovi_rsrc --output BLOB [--icon FILE.ico] [--movie FILE] [--module FILE]
// The icon becomes icon group 128 with its images; the movie becomes type "SWF", name "MOVIE";
// the module (the player's window part) type "MODULE", name "WINDOW".
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/ResourceBlob.h"

namespace {
bool ReadAll(const std::string& path, std::vector<uint8_t>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  std::string output, icon, movie, module;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string option = argv[i];
    if (option == "--output") output = argv[i + 1];
    else if (option == "--icon") icon = argv[i + 1];
    else if (option == "--movie") movie = argv[i + 1];
    else if (option == "--module") module = argv[i + 1];
    else {
      std::fprintf(stderr, "kovi_rsrc: unknown option %s\n", option.c_str());
      return 2;
    }
  }
  if (output.empty() || argc % 2 == 0) {
    std::fprintf(stderr, "usage: kovi_rsrc --output BLOB [--icon FILE.ico] [--movie FILE] [--module FILE]\n");
    return 2;
  }
  kovi::tools::ResourceBlobBuilder builder;
  std::vector<uint8_t> bytes;
  if (!icon.empty()) {
    if (!ReadAll(icon, bytes) || !builder.AddIconGroup(128, bytes)) {
      std::fprintf(stderr, "kovi_rsrc: %s is not a readable icon file\n", icon.c_str());
      return 1;
    }
  }
  if (!movie.empty()) {
    if (!ReadAll(movie, bytes)) {
      std::fprintf(stderr, "kovi_rsrc: cannot read %s\n", movie.c_str());
      return 1;
    }
    builder.Add({0, "SWF"}, {0, "MOVIE"}, bytes);
  }
  if (!module.empty()) {
    if (!ReadAll(module, bytes)) {
      std::fprintf(stderr, "kovi_rsrc: cannot read %s\n", module.c_str());
      return 1;
    }
    builder.Add({0, "MODULE"}, {0, "WINDOW"}, bytes);
  }
  std::vector<uint8_t> blob = builder.Build();
  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(blob.data()), static_cast<std::streamsize>(blob.size()));
  if (!out) {
    std::fprintf(stderr, "kovi_rsrc: cannot write %s\n", output.c_str());
    return 1;
  }
  return 0;
}
