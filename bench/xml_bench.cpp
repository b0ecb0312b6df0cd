// XML parsing and walking: CXmlDocument against pugixml on the same generated project
// descriptions (about 1 KB, 1 MB and 20 MB). Run a Release build:
//   build-rel/stage/xml_bench --benchmark_min_time=1
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <pugixml.hpp>
#include <string>

#include "Kovidesk/xml/XmlDocument.h"

namespace {

using kovi::CXmlDocument;

// One page of a magazine as the maker describes it: background and music attributes, then its
// elements, each with a commonAttribute carrying its name and placement, text content and now and
// then a CDATA section.
void AppendPage(std::string& out, const char* tag, int number, int elements) {
  char line[512];
  std::snprintf(line, sizeof line,
                "  <%s letfBg=\"pictureLib\\bg_%d_l.jpg\" rightBg=\"pictureLib\\bg_%d_r.jpg\" "
                "musicBg=\"soundLib\\music_%d.mp3\">\n",
                tag, number, number, number % 7);
  out += line;
  for (int e = 0; e < elements; ++e) {
    const int kind = (number + e) % 4;
    static const char* const kKinds[] = {"picture", "text", "flash", "video"};
    std::snprintf(
        line, sizeof line,
        "    <element type=\"%s\">\n"
        "      <commonAttribute name=\"%s_%d_%d\" x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" "
        "rotation=\"0\" alpha=\"100\"/>\n",
        kKinds[kind], kKinds[kind], number, e, 20 + 37 * e % 400, 15 + 53 * e % 300, 120 + e % 200,
        90 + e % 150);
    out += line;
    if (kind == 1) {
      std::snprintf(line, sizeof line,
                    "      <content><![CDATA[<p align=\"left\">Page %d, paragraph %d: <b>rich</b> "
                    "text &amp; more</p>]]></content>\n",
                    number, e);
    } else {
      std::snprintf(
          line, sizeof line,
          "      <path>%sLib\\item_%d_%d.dat</path>\n      <caption>Item %d on page %d &amp; "
          "its caption</caption>\n",
          kKinds[kind], number, e, e, number);
    }
    out += line;
    out += "    </element>\n";
  }
  std::snprintf(line, sizeof line, "  </%s>\n", tag);
  out += line;
}

std::string MakeProject(size_t targetBytes) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<kovi version=\"2.0\" title=\"Benchmark magazine\" width=\"900\" height=\"600\">\n";
  AppendPage(out, "coverPage", 0, 1);
  out += "  <pages>\n";
  std::string back;
  AppendPage(back, "backCover", 9999, 1);
  const std::string tail = "  </pages>\n" + back + "</kovi>\n";
  char tag[32];
  for (int page = 1; out.size() + tail.size() < targetBytes || page == 1; ++page) {
    std::snprintf(tag, sizeof tag, "page%d", page);
    AppendPage(out, tag, page, targetBytes < 4096 ? 1 : 6);
  }
  return out + tail;
}

const std::string& Project(int64_t kilobytes) {
  static std::string small = MakeProject(1 << 10);
  static std::string medium = MakeProject(1 << 20);
  static std::string large = MakeProject(20 << 20);
  return kilobytes <= 1 ? small : kilobytes <= 1024 ? medium : large;
}

// ---------------------------------------------------------------------------------------------
// Parsing: a fresh document per parse, as the maker does for each text it reads.

void BM_ParseKovi(benchmark::State& state) {
  const std::string& text = Project(state.range(0));
  for (auto _ : state) {
    CXmlDocument doc;
    bool ok = doc.Parse(text);
    benchmark::DoNotOptimize(ok);
    if (!ok) state.SkipWithError("parse failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}

// The same with one document reused, so its slot table is already large enough.
void BM_ParseKoviReused(benchmark::State& state) {
  const std::string& text = Project(state.range(0));
  CXmlDocument doc;
  for (auto _ : state) {
    bool ok = doc.Parse(text);
    benchmark::DoNotOptimize(ok);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}

void ParsePugi(benchmark::State& state, unsigned options) {
  const std::string& text = Project(state.range(0));
  for (auto _ : state) {
    pugi::xml_document doc;
    // load_buffer copies the text, as Parse does.
    pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size(), options);
    benchmark::DoNotOptimize(result.status);
    if (!result) state.SkipWithError("parse failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}

void BM_ParsePugiDefault(benchmark::State& state) { ParsePugi(state, pugi::parse_default); }
void BM_ParsePugiMinimal(benchmark::State& state) { ParsePugi(state, pugi::parse_minimal); }

// ---------------------------------------------------------------------------------------------
// Walking every element of a parsed document and reading its "name" attribute.

void BM_WalkKovi(benchmark::State& state) {
  const std::string& text = Project(state.range(0));
  CXmlDocument doc;
  if (!doc.Parse(text)) state.SkipWithError("parse failed");
  size_t elements = 0;
  for (auto _ : state) {
    elements = 0;
    size_t bytes = 0;
    doc.ResetPosition();
    bool more = doc.FindNext();
    while (more) {
      ++elements;
      bytes += doc.GetAttribute("name").size();
      if (doc.EnterElement() && doc.FindNext()) continue;
      doc.LeaveElement();
      while (!(more = doc.FindNext()) && doc.LeaveElement()) {
      }
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["elements"] = static_cast<double>(elements);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}

pugi::xml_node FirstElement(pugi::xml_node node) {
  while (node && node.type() != pugi::node_element) node = node.next_sibling();
  return node;
}

void BM_WalkPugi(benchmark::State& state) {
  const std::string& text = Project(state.range(0));
  pugi::xml_document doc;
  if (!doc.load_buffer(text.data(), text.size())) state.SkipWithError("parse failed");
  size_t elements = 0;
  for (auto _ : state) {
    elements = 0;
    size_t bytes = 0;
    pugi::xml_node node = doc.document_element();
    while (node) {
      ++elements;
      // value() points into the parsed buffer; copy it, as GetAttribute returns a string.
      bytes += std::string(node.attribute("name").value()).size();
      if (pugi::xml_node child = FirstElement(node.first_child())) {
        node = child;
        continue;
      }
      while (node) {
        if (pugi::xml_node sibling = FirstElement(node.next_sibling())) {
          node = sibling;
          break;
        }
        node = node.parent();
        if (node == doc) node = pugi::xml_node();
      }
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["elements"] = static_cast<double>(elements);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}

#define SIZES Arg(1)->Arg(1024)->Arg(20 * 1024)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_ParseKovi)->SIZES;
BENCHMARK(BM_ParseKoviReused)->SIZES;
BENCHMARK(BM_ParsePugiDefault)->SIZES;
BENCHMARK(BM_ParsePugiMinimal)->SIZES;
BENCHMARK(BM_WalkKovi)->SIZES;
BENCHMARK(BM_WalkPugi)->SIZES;

}  // namespace

int main(int argc, char** argv) {
  // Keep freed memory in the process. Returning it to the system and faulting it in again on the
  // next parse costs more than the parse itself on virtual machines that hand free pages back to
  // their host, and it would hit the library that allocates more (pugixml) hardest.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);  // the largest glibc takes
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
