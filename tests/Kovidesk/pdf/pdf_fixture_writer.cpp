// pdf_fixture_writer NAME OUT.pdf: writes one of the import tests' fixture documents.
#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "support/PdfFixture.h"

namespace {

// Chinese set by pango in columns from the right, top to bottom, as vertical layouts place each
// character on its own: the text of VerticalColumnsText().
void WriteColumnsPdf(const char* path) {
  cairo_surface_t* surface = cairo_pdf_surface_create(path, 300, 480);
  cairo_t* cr = cairo_create(surface);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoContext* context = pango_layout_get_context(layout);
  pango_context_set_base_gravity(context, PANGO_GRAVITY_EAST);
  pango_context_set_gravity_hint(context, PANGO_GRAVITY_HINT_STRONG);
  PangoFontDescription* font = pango_font_description_from_string("Noto Sans CJK SC 14");
  pango_layout_set_font_description(layout, font);
  pango_layout_set_width(layout, 420 * PANGO_SCALE);  // the columns' length
  pango_layout_set_wrap(layout, PANGO_WRAP_CHAR);
  pango_layout_set_text(layout, kovi::test::VerticalColumnsText(), -1);
  cairo_move_to(cr, 280, 40);
  cairo_rotate(cr, M_PI / 2);
  pango_cairo_update_layout(cr, layout);
  pango_cairo_show_layout(cr, layout);
  pango_font_description_free(font);
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string name = argv[1];
  if (name == "harbour")
    kovi::test::WriteHarbourPdf(argv[2]);
  else if (name == "spread")
    kovi::test::WriteSpreadPdf(argv[2]);
  else if (name == "vertical")
    kovi::test::WriteVerticalPdf(argv[2]);
  else if (name == "markup")
    kovi::test::WriteMarkupOutlinePdf(argv[2]);
  else if (name == "slides")
    kovi::test::WriteSlidesPdf(argv[2]);
  else if (name == "reading")
    kovi::test::WriteReadingPdf(argv[2]);
  else if (name == "long")
    kovi::test::WriteLongPdf(argv[2]);
  else if (name == "columns")
    WriteColumnsPdf(argv[2]);
  else
    return 2;
  return 0;
}
