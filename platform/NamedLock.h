// A lock named per user and held for as long as its object lives (at the latest until the
// process ends, however it ends): an abstract-namespace Unix socket bound to a name made of the
// user id and the lock's name. A second holder of the same name is refused.
#pragma once

#include <string>

namespace kovi::platform {

class NamedLock {
 public:
  NamedLock() = default;
  ~NamedLock();
  NamedLock(const NamedLock&) = delete;
  NamedLock& operator=(const NamedLock&) = delete;

  // True when this object now holds the lock; false when someone else holds it (or it cannot
  // be made).
  bool TryAcquire(const std::string& name);
  bool Held() const { return m_fd >= 0; }
  void Release();

 private:
  int m_fd = -1;
};

}  // namespace kovi::platform
