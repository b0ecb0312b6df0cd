// The reader's window: the reader's skinned frame at (0, 0), 1024 x 712, whose movie host
// always fills the client area.
#pragma once

#include <string>

#include "moviehost/ShockwaveFlash.h"
#include "skin/ZOdivoZirov.h"

namespace kovi {

class CKovileafFrame : public ZOdivoZirov {
 public:
  CKovileafFrame();
  void ReadBook(const std::string& movie);
  CShockwaveFlash* Flash() const { return m_flash; }

 private:
  CShockwaveFlash* m_flash = nullptr;
};

}  // namespace kovi
