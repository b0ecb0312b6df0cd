// The smaller copies the web export made of large pictures (its "koviInfo.js" sets
// window.koviPictureSizes: for a picture, [width, file] of each copy and of the picture itself),
// offered to the browser as a srcset so that a phone fetches the size it shows.
import { libraryUrl } from "../shared/resources";

/** The srcsets of the pictures the export made copies of. */
export class PictureSets {
  // Only the pictures' own URLs are made at the start (a long magazine has thousands); a set is
  // made the first time its picture is shown.
  private readonly copies = new Map<string, unknown[]>();
  private readonly sets = new Map<string, string | null>();

  constructor(carried: unknown) {
    this.add(carried);
  }

  /** Adds the sizes of more pictures (a web page's later pages bring their own). */
  add(carried: unknown): void {
    if (!carried || typeof carried !== "object") return;
    for (const [picture, widths] of Object.entries(carried as Record<string, unknown>)) {
      if (!Array.isArray(widths)) continue;
      const url = libraryUrl(picture);
      this.copies.set(url, widths);
      this.sets.delete(url);
    }
  }

  /** The srcset of a picture's URL where the export made copies of it; null where it made none. */
  of(url: string): string | null {
    let set = this.sets.get(url);
    if (set === undefined) {
      const candidates = (this.copies.get(url) ?? [])
        .filter((w): w is [number, string] => Array.isArray(w) && Number.isInteger(w[0]) && w[0] > 0 && typeof w[1] === "string")
        .map(([width, file]) => `${libraryUrl(file)} ${width}w`);
      set = candidates.length > 1 ? candidates.join(", ") : null;
      this.sets.set(url, set);
    }
    return set;
  }
}
