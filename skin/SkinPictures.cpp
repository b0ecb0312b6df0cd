/*
 * Draws the caption's bitmaps in memory once, when a SkinPictures is constructed, so painting the
 * frame just copies them. Each picture starts from the same vertical gradient, and the mark or a
 * button's face and glyph go on top. Button looks pictures up in a table by button and look, using
 * the same Index the constructor filled it with.
 */
#include "skin/SkinPictures.h"

#include <wx/dcmemory.h>
#include <wx/graphics.h>

#include <memory>

namespace kovi {
namespace {

const wxColour kCaptionTop(232, 241, 253), kCaptionBottom(176, 204, 241);

// All callers pass the same height, so the gradient has the same colour in a given row of each
// picture and the pieces join without a seam.
void FillCaption(wxDC& dc, const wxRect& rect) {
  dc.GradientFillLinear(rect, kCaptionTop, kCaptionBottom, wxSOUTH);
}

// One column is enough, because the gradient changes only from top to bottom and can be repeated
// sideways.
wxBitmap DrawCaptionFill() {
  wxBitmap bitmap(1, SkinLayout::kPictureHeight, 24);
  wxMemoryDC dc(bitmap);
  FillCaption(dc, wxRect(0, 0, 1, SkinLayout::kPictureHeight));
  return bitmap;
}

// The mark: the program's short name follows the symbol unless the frame draws its window text
// there (the title starts at x 30).
wxBitmap DrawCaptionLeft(int width, bool maker, bool withName) {
  wxBitmap bitmap(width, SkinLayout::kPictureHeight, 24);
  wxMemoryDC dc(bitmap);
  FillCaption(dc, wxRect(0, 0, width, SkinLayout::kPictureHeight));
  std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
  // Without a graphics context the plain gradient is returned, so the caption still has a bitmap
  // of the right size.
  if (!gc) return bitmap;
  // A blue rounded square with a white leaf-like page.
  gc->SetPen(wxPen(wxColour(30, 90, 168)));
  gc->SetBrush(wxBrush(wxColour(30, 90, 168)));
  gc->DrawRoundedRectangle(7, 3, 17, 17, 4);
  gc->SetPen(*wxTRANSPARENT_PEN);
  gc->SetBrush(*wxWHITE_BRUSH);
  wxGraphicsPath page = gc->CreatePath();
  page.MoveToPoint(11, 6);
  page.AddLineToPoint(20, 11.5);
  page.AddLineToPoint(11, 17);
  page.CloseSubpath();
  gc->FillPath(page);
  if (!withName) return bitmap;
  wxFont font(wxFontInfo(9).Bold().Family(wxFONTFAMILY_SWISS));
  gc->SetFont(font, wxColour(0, 64, 128));
  gc->DrawText(maker ? "Kovi" : "Kv", 28, 4);
  return bitmap;
}

wxBitmap ButtonPicture(CaptionButton button, ButtonLook look) {
  // These widths must match those in SkinLayout::ButtonRect, as the pictures are drawn there
  // unscaled.
  int width = button == CaptionButton::Close ? 26 : 18;
  int height = SkinLayout::kPictureHeight;
  wxBitmap bitmap(width, height, 24);
  wxMemoryDC dc(bitmap);
  FillCaption(dc, wxRect(0, 0, width, height));
  std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
  if (!gc) return bitmap;
  bool close = button == CaptionButton::Close;
  wxColour face, edge, glyph(40, 70, 120);
  switch (look) {
    case ButtonLook::Normal:
      // Alpha 0 makes face and edge invisible, so a normal button shows just its glyph on the
      // caption's gradient.
      face = wxColour(0, 0, 0, 0);
      edge = wxColour(0, 0, 0, 0);
      break;
    case ButtonLook::Hot:
      face = close ? wxColour(232, 72, 60) : wxColour(250, 252, 255);
      edge = close ? wxColour(180, 40, 30) : wxColour(120, 160, 215);
      if (close) glyph = *wxWHITE;
      break;
    case ButtonLook::Pressed:
      face = close ? wxColour(170, 30, 25) : wxColour(150, 185, 230);
      edge = close ? wxColour(120, 20, 15) : wxColour(80, 120, 180);
      glyph = close ? *wxWHITE : wxColour(20, 40, 80);
      break;
  }
  gc->SetPen(wxPen(edge));
  gc->SetBrush(wxBrush(face));
  gc->DrawRoundedRectangle(1, 2, width - 3, height - 5, 3);
  gc->SetPen(wxPen(glyph, 2));
  double cx = width / 2.0, cy = height / 2.0;
  // Moves the glyph half a pixel right and down to look pushed in: the centre of the 26 x 23 close
  // picture goes from (13, 11.5) to (13.5, 12).
  if (look == ButtonLook::Pressed) cx += 0.5, cy += 0.5;
  switch (button) {
    case CaptionButton::Close:
      gc->StrokeLine(cx - 4, cy - 4, cx + 4, cy + 4);
      gc->StrokeLine(cx - 4, cy + 4, cx + 4, cy - 4);
      break;
    case CaptionButton::Maximise:
      gc->SetBrush(*wxTRANSPARENT_BRUSH);
      // The outline uses a thinner pen than the other glyphs, and a second line one pixel below
      // its top suggests a window's title bar.
      gc->SetPen(wxPen(glyph, 1));
      gc->DrawRectangle(cx - 4, cy - 4, 8, 8);
      gc->StrokeLine(cx - 4, cy - 3, cx + 4, cy - 3);
      break;
    case CaptionButton::Minimise:
      gc->StrokeLine(cx - 4, cy + 3, cx + 4, cy + 3);
      break;
    case CaptionButton::None:
      break;
  }
  return bitmap;
}

// The row of a button in m_bmpButtons. None falls into the default and shares Minimise's row, so
// the result stays within the table.
int Index(CaptionButton button) {
  switch (button) {
    case CaptionButton::Close:
      return 0;
    case CaptionButton::Maximise:
      return 1;
    default:
      return 2;
  }
}

}  // namespace

// The left picture's width decides which name is drawn: 69 counts as the maker's, 49 does not. The
// name is left out when the frame draws its title in that place. All nine button pictures are
// made, even for a variant without Maximise.
SkinPictures::SkinPictures(const SkinVariant& variant)
    : m_bmpCaptionLeft(DrawCaptionLeft(variant.captionLeftWidth, variant.captionLeftWidth > 49,
                                       !variant.drawsTitle)),
      m_bmpCaptionFill(DrawCaptionFill()) {
  for (CaptionButton button :
       {CaptionButton::Close, CaptionButton::Maximise, CaptionButton::Minimise})
    for (ButtonLook look : {ButtonLook::Normal, ButtonLook::Hot, ButtonLook::Pressed})
      m_bmpButtons[Index(button)][static_cast<int>(look)] = ButtonPicture(button, look);
}

// The column is the numeric value of look, so the order of ButtonLook is part of the table's
// layout. The reference stays valid as long as this object lives.
const wxBitmap& SkinPictures::Button(CaptionButton button, ButtonLook look) const {
  return m_bmpButtons[Index(button)][static_cast<int>(look)];
}

}  // namespace kovi
