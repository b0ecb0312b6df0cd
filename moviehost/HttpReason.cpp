/*
 * Maps a status code to its phrase in a single switch; the phrases are string literals, so callers
 * may keep the pointer and must not free it.
 */
#include "moviehost/HttpReason.h"

namespace kovi {

const char* HttpReason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 204:
      return "No Content";
    case 206:
      return "Partial Content";
    case 400:
      return "Bad Request";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 416:
      return "Range Not Satisfiable";
    case 421:
      return "Misdirected Request";
    default:
      return "Error";
  }
}

}  // namespace kovi
