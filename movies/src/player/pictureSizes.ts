// The smaller copies the web export made of large pictures (its "koviInfo.js" sets
// window.koviPictureSizes: for a picture, [width, file] of each copy and of the picture itself),
// offered to the browser as a srcset so that a phone fetches the size it shows.
import { libraryUrl } from "../shared/resources";

/** The srcset of a picture's URL where the export made copies of it; null where it made none. */
export function pictureSets(carried: unknown): (url: string) => string | null {
  const sets = new Map<string, string>();
  if (carried && typeof carried === "object") {
    for (const [picture, widths] of Object.entries(carried as Record<string, unknown>)) {
      if (!Array.isArray(widths)) continue;
      const candidates = widths
        .filter((w): w is [number, string] => Array.isArray(w) && Number.isInteger(w[0]) && w[0] > 0 && typeof w[1] === "string")
        .map(([width, file]) => `${libraryUrl(file)} ${width}w`);
      if (candidates.length > 1) sets.set(libraryUrl(picture), candidates.join(", "));
    }
  }
  return (url) => sets.get(url) ?? null;
}
