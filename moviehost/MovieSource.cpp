/*
 * Builds the responses that movie sources give back: the bare 404 and 405, and a file's bytes
 * whole or as one range. FileResponse moves the data pointer and the file offset by the same
 * amount, so the memory and the file describe the same body, and hands the owners of both on with
 * the response. The content security policy sent with the responses is put together here too.
 */
#include "moviehost/MovieSource.h"

#include <algorithm>

#include "moviehost/ByteRange.h"
#include "moviehost/MovieContent.h"

namespace kovi {

// Names are compared exactly, case included, and the first match wins. The pointer leads into
// headers, so adding a header may invalidate it.
const std::string* SchemeResponse::Header(std::string_view name) const {
  auto found = std::find_if(headers.begin(), headers.end(),
                            [&](const auto& header) { return header.first == name; });
  return found == headers.end() ? nullptr : &found->second;
}

SchemeResponse NotFoundResponse() { return {}; }

bool IsReadMethod(const SchemeRequest& request) {
  return request.method == "GET" || request.method == "HEAD";
}

SchemeResponse MethodNotAllowedResponse() {
  SchemeResponse response;
  response.status = 405;
  return response;
}

SchemeResponse FileResponse(const SchemeRequest& request, std::string_view name,
                            const uint8_t* data, size_t size, std::shared_ptr<const void> keepAlive,
                            std::shared_ptr<const platform::OpenFile> file, int64_t fileOffset) {
  SchemeResponse response;
  // At most the first 512 bytes are passed on for telling the content type, and fewer when the
  // file is shorter.
  response.contentType = ContentTypeFor(name, {data, std::min<size_t>(size, 512)});
  response.headers.emplace_back("Accept-Ranges", "bytes");
  ByteRange range = request.range ? ParseByteRange(*request.range, size) : ByteRange{};
  switch (range.kind) {
    case ByteRange::Kind::Whole:
      response.status = 200;
      response.data = data;
      response.size = size;
      response.fileOffset = fileOffset;
      break;
    case ByteRange::Kind::Part:
      response.status = 206;
      response.data = data + range.first;
      // Both ends of the range are included, hence the + 1: first 100 and last 199 of a 1000-byte
      // file give 100 bytes and "bytes 100-199/1000".
      response.size = range.last - range.first + 1;
      response.fileOffset = fileOffset + static_cast<int64_t>(range.first);
      response.headers.emplace_back("Content-Range", "bytes " + std::to_string(range.first) + "-" +
                                                         std::to_string(range.last) + "/" +
                                                         std::to_string(size));
      break;
    case ByteRange::Kind::Unsatisfiable:
      response.status = 416;
      response.headers.emplace_back("Content-Range", "bytes */" + std::to_string(size));
      // Returns before the owners are attached, since a 416 has no body to keep alive.
      return response;
  }
  response.keepAlive = std::move(keepAlive);
  response.file = std::move(file);
  return response;
}

std::string ContentSecurityPolicyFor(std::string_view scheme) {
  std::string own(scheme);
  own += ":";
  return "default-src " + own + " blob: data: 'unsafe-inline' 'unsafe-eval' 'wasm-unsafe-eval'; " +
         "connect-src " + own + " blob: data:; frame-src " + own + " blob:; worker-src " + own +
         " blob:; form-action 'none'; base-uri " + own;
}

}  // namespace kovi
