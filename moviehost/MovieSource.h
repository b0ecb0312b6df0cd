// What stands behind a movie scheme: a source answers one request with a response whose body
// points at bytes the source keeps alive (a mapped file, a table in a mapping), so nothing is
// copied on the way to the web engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/OpenFile.h"

namespace kovi {

// Watches a body read from a file as the engine reads it: Take gets every byte in order, and once
// the last bytes are taken Finish says whether they may be handed over; when not, the read fails
// instead, so the engine never has the whole of a body that failed its check.
class IBodyCheck {
 public:
  virtual ~IBodyCheck() = default;
  virtual void Take(const uint8_t* data, size_t size) = 0;
  virtual bool Finish() = 0;
};

struct SchemeRequest {
  std::string url;
  std::string method = "GET";
  std::optional<std::string> range;  // the Range header, when present
};

struct SchemeResponse {
  int status = 404;
  std::string contentType = "text/plain";
  std::vector<std::pair<std::string, std::string>> headers;
  const uint8_t* data = nullptr;
  size_t size = 0;
  std::shared_ptr<const void> keepAlive;  // owns the bytes for as long as the engine reads them
  // When set, the same bytes also lie in this file from fileOffset on. The engine then reads the
  // body from the file: copying out of the page cache costs far less than first touching every
  // page of a large mapping.
  std::shared_ptr<const platform::OpenFile> file;
  int64_t fileOffset = 0;
  // Checks the body on its way (only a body read from file; a source checks others itself).
  std::shared_ptr<IBodyCheck> bodyCheck;

  std::string_view Body() const { return {reinterpret_cast<const char*>(data), size}; }
  const std::string* Header(std::string_view name) const;
};

class IMovieSource {
 public:
  virtual ~IMovieSource() = default;
  virtual SchemeResponse Serve(const SchemeRequest& request) = 0;
};

// 404 with an empty body.
SchemeResponse NotFoundResponse();
// 405 for anything but GET and HEAD.
bool IsReadMethod(const SchemeRequest& request);
SchemeResponse MethodNotAllowedResponse();
// The file `name` with bytes [data, data + size): 200 with all of it, or 206 / 416 by the
// request's Range. Content-Type from the name (and, for movies, the content). When file is given,
// the bytes are also those of that file from fileOffset on.
SchemeResponse FileResponse(const SchemeRequest& request, std::string_view name,
                            const uint8_t* data, size_t size, std::shared_ptr<const void> keepAlive,
                            std::shared_ptr<const platform::OpenFile> file = nullptr,
                            int64_t fileOffset = 0);

// Every response of a movie scheme allows only its own scheme (and the blob and data URLs the
// movie makes itself): no network, no file URL, whatever the document asks for.
std::string ContentSecurityPolicyFor(std::string_view scheme);

}  // namespace kovi
