// Whether the reader may start: it needs a movie on its command line and no other running copy
// of itself for this user. The answer is decided here; the program shows the refusal.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "language/TextMarker.h"
#include "platform/NamedLock.h"

namespace kovi {

inline constexpr const char* kNoMovieMessage = N_("不能直接启动!");
inline constexpr const char* kAlreadyRunningMessage = N_("阅读器已启动，请先关闭!");
inline constexpr const char* kNotAMovieMessage = N_("没有可以显示的影片：{movie}");
inline constexpr const char* kReaderLockName = "KoviRead";

// The movie's location: the command line after the program's name, as one text.
std::string MovieLocationFromArguments(const std::vector<std::string>& arguments);

struct ReaderStart {
  std::optional<std::string> refusal;  // the message when the reader must not start, translated
  std::string movie;
};

// Takes the lock (kept in lock for the life of the reader) when the start is allowed. A location
// that names no local movie (missing, a program, a web address the view would not load) is
// refused with its name rather than shown as an empty window.
ReaderStart DecideReaderStart(const std::vector<std::string>& arguments, platform::NamedLock& lock);

}  // namespace kovi
