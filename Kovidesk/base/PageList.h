// The maker's list of the magazine's pages, as a flow that replaces the whole magazine sees it.
#pragma once

namespace kovi {

class IPageList {
 public:
  virtual ~IPageList() = default;
  // n page labels, the cover selected; nothing is sent to the movie.
  virtual void Rebuild(int pageCount) = 0;
};

}  // namespace kovi
