// The preview's window: the player's skinned frame and size under the caption "预览", with one
// movie host.
#pragma once

#include "moviehost/ShockwaveFlash.h"
#include "skin/ZOdivoZirov.h"

namespace kovi {

class CPreviewFrame : public ZOdivoZirov {
 public:
  static constexpr int kWidth = 809, kHeight = 618;

  CPreviewFrame();
  CShockwaveFlash* Flash() const { return m_pFlash; }

 private:
  CShockwaveFlash* m_pFlash = nullptr;
};

}  // namespace kovi
