// kovi_rsrc: makes the ".rsrc" section of one of our programs.
//   kovi_rsrc --output BLOB [--icon FILE.ico] [--movie FILE] [--module FILE] [--web DIR]
// The icon becomes icon group 128 with its images; the movie becomes type "SWF", name "MOVIE";
// the module (the player's window part) type "MODULE", name "WINDOW"; the web player in DIR
// (index.html, player.js, player.css) type "WEB", names "PAGE", "SCRIPT" and "STYLE".
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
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
  std::string output, icon, movie, module, web;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string option = argv[i];
    if (option == "--output")
      output = argv[i + 1];
    else if (option == "--icon")
      icon = argv[i + 1];
    else if (option == "--movie")
      movie = argv[i + 1];
    else if (option == "--module")
      module = argv[i + 1];
    else if (option == "--web")
      web = argv[i + 1];
    else {
      std::fprintf(stderr, "kovi_rsrc: unknown option %s\n", option.c_str());
      return 2;
    }
  }
  if (output.empty() || argc % 2 == 0) {
    std::fprintf(stderr,
                 "usage: kovi_rsrc --output BLOB [--icon FILE.ico] [--movie FILE] [--module FILE] "
                 "[--web DIR]\n");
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
  if (!web.empty()) {
    for (auto [file, name] :
         {std::pair{"index.html", "PAGE"}, {"player.js", "SCRIPT"}, {"player.css", "STYLE"}}) {
      const std::string path = web + "/" + file;
      if (!ReadAll(path, bytes)) {
        std::fprintf(stderr, "kovi_rsrc: cannot read %s\n", path.c_str());
        return 1;
      }
      builder.Add({0, "WEB"}, {0, name}, bytes);
    }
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
