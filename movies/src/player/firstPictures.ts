// The cover's pictures the exported page asks for itself, before the player runs: hidden <img>s
// marked with the picture's location (data-k-first) and offered the export's copies, so that the
// browser picks the copy for the screen before the player's script has come. The cover takes the
// very address picked, and its picture comes from that one request.

/**
 * The address each early picture is fetched from, by the URL the player makes of its location:
 * known once it has come (the engine tells which copy it took only then).
 */
export function earlyPictures(root: ParentNode, url: (location: string) => string | null): Map<string, Promise<string>> {
  const early = new Map<string, Promise<string>>();
  for (const img of root.querySelectorAll<HTMLImageElement>("img[data-k-first]")) {
    const key = url(img.dataset.kFirst ?? "");
    if (!key) continue;
    const chosen = () => img.currentSrc || img.src;
    early.set(
      key,
      img.complete
        ? Promise.resolve(chosen())
        : new Promise((resolve) => {
            img.addEventListener("load", () => resolve(chosen()), { once: true });
            img.addEventListener("error", () => resolve(chosen()), { once: true });
          }),
    );
  }
  return early;
}
