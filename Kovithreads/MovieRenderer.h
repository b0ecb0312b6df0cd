// Turning a movie into a picture of its first frame. The real rendering needs a web engine and
// lives in a helper program of its own; the worker only starts it and waits.
#pragma once

#include <chrono>
#include <string>

#include "platform/ChildProcess.h"

namespace kovi::threads {

class IMovieRenderer {
 public:
  virtual ~IMovieRenderer() = default;
  // Writes a JPEG of the movie's first frame at jpegTarget; false when no picture was made.
  virtual bool Render(const std::string& movie, const std::string& jpegTarget,
                      const platform::CancelSignal& cancel) = 0;
};

// Runs `program MOVIE OUTPUT.jpg` and takes the picture when the program ends well and leaves a
// JPEG. A program that is not there is a failure, not an error: the caller has a fallback.
class CProgramMovieRenderer final : public IMovieRenderer {
 public:
  CProgramMovieRenderer(std::string program, std::chrono::milliseconds timeLimit);
  bool Render(const std::string& movie, const std::string& jpegTarget,
              const platform::CancelSignal& cancel) override;

 private:
  std::string m_program;
  std::chrono::milliseconds m_timeLimit;
};

}  // namespace kovi::threads
