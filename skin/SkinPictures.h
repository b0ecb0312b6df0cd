// The frame's pictures, drawn by the program itself at the sizes the frame uses: the caption's
// left end (with the program's mark) and its one-pixel fill, and the close, maximise and
// minimise buttons in their normal, hot and pressed looks.
#pragma once

#include <wx/bitmap.h>

#include "skin/SkinLayout.h"

namespace kovi {

class SkinPictures {
 public:
  explicit SkinPictures(const SkinVariant& variant);
  const wxBitmap& CaptionLeft() const { return m_bmpCaptionLeft; }
  const wxBitmap& CaptionFill() const { return m_bmpCaptionFill; }
  const wxBitmap& Button(CaptionButton button, ButtonLook look) const;

 private:
  wxBitmap m_bmpCaptionLeft;
  wxBitmap m_bmpCaptionFill;
  wxBitmap m_bmpButtons[3][3];  // close, maximise, minimise x normal, hot, pressed
};

}  // namespace kovi
