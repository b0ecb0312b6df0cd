// The smaller copies the web export made of large pictures (its "koviInfo.js" sets
// window.koviPictureSizes: for a picture, [width, file] of each copy and of the picture itself),
// offered to the browser as a srcset so that a phone fetches the size it shows.
import { libraryUrl } from "../shared/resources";

/** The srcset of a picture's URL where the export made copies of it; null where it made none. */
export function pictureSets(carried: unknown): (url: string) => string | null {
  // Only the pictures' own URLs are made at the start (a long magazine has thousands); a set is
  // made the first time its picture is shown.
  const copies = new Map<string, unknown[]>();
  if (carried && typeof carried === "object") {
    for (const [picture, widths] of Object.entries(carried as Record<string, unknown>)) {
      if (Array.isArray(widths)) copies.set(libraryUrl(picture), widths);
    }
  }
  const sets = new Map<string, string | null>();
  return (url) => {
    let set = sets.get(url);
    if (set === undefined) {
      const candidates = (copies.get(url) ?? [])
        .filter((w): w is [number, string] => Array.isArray(w) && Number.isInteger(w[0]) && w[0] > 0 && typeof w[1] === "string")
        .map(([width, file]) => `${libraryUrl(file)} ${width}w`);
      set = candidates.length > 1 ? candidates.join(", ") : null;
      sets.set(url, set);
    }
    return set;
  };
}
