// How large the book's pages are shown: the one rule of the book and of the web page's first
// script, which lays the cover out where the book will.
/**
 * The page size in whole CSS pixels at which `across` pages side by side fit into `space` with a
 * margin all round (the web page's first script lays its cover out by it too).
 */
export function fitPages(
  space: { width: number; height: number },
  page: { pageWidth: number; pageHeight: number },
  across: number,
): { width: number; height: number } {
  const margin = 16;
  const w = Math.max(100, space.width - 2 * margin);
  const h = Math.max(100, space.height - 2 * margin);
  const ratio = page.pageWidth / page.pageHeight;
  let height = h;
  let width = height * ratio;
  if (width * across > w) {
    width = w / across;
    height = width / ratio;
  }
  return { width: Math.floor(width), height: Math.floor(height) };
}
