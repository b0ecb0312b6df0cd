// Which page a worker draws next. Poppler reads a document's page tree from the first page up to
// the one asked for and keeps what it read while the document is open, so every worker takes the
// pages of a stretch of its own, in order, and only when its stretch is done helps the one with
// the most pages left, from that stretch's end: a worker's copy of the document then holds the
// tree up to its own stretch, not up to the document's last page.
#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <vector>

namespace kovi {

class CPageStretches {
 public:
  // pages (0..pages-1) in as many stretches as workers, the first ones a page longer when they
  // do not divide evenly.
  CPageStretches(size_t pages, unsigned workers);

  // The next page for worker (from 0); nothing once every page is taken.
  std::optional<size_t> Next(unsigned worker);

 private:
  struct Stretch {
    size_t next, end;  // pages [next, end) not taken yet
  };
  std::mutex m_mutex;
  std::vector<Stretch> m_stretches;
};

}  // namespace kovi
