// The work behind each request, apart from the thread that runs it, so the worker can be tested
// with work that is fast and scripted and the real work can be tested without a thread.
#pragma once

#include <functional>
#include <string>

#include "platform/ChildProcess.h"

namespace kovi::threads {

// Hears how far a conversion is: the fraction done, 0 to 1.
using WorkProgress = std::function<void(double fraction)>;

class IMediaWork {
 public:
  virtual ~IMediaWork() = default;
  // Each returns true when its output is complete at the target path. On failure or when cancel
  // is raised, whatever was at the target before stays as it was and nothing half-made is left.
  // progress, when given, is called on the worker's thread as the conversion goes on.
  virtual bool ConvertVideo(const std::string& source, const std::string& flvTarget,
                            const platform::CancelSignal& cancel, const WorkProgress& progress) = 0;
  virtual bool MakeVideoPicture(const std::string& source, const std::string& jpegTarget,
                                const platform::CancelSignal& cancel) = 0;
  virtual bool MakeFlashPicture(const std::string& movie, const std::string& jpegTarget,
                                const platform::CancelSignal& cancel) = 0;
};

}  // namespace kovi::threads
