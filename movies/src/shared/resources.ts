// Turning the paths the description and the maker's messages carry into URLs the host serves.
// Library-relative paths are stored with backslashes ("pictureLib\a.jpg"); the maker's movies
// are loaded from the resources folder, so a relative URL reaches the library. The published
// magazine's movie asks its player by two forms: relative names, and absolute locations
// ("http://...") wrapped under "@abs/".

/** "pictureLib\a b.jpg" -> "pictureLib/a%20b.jpg"; "" for an empty path. */
export function libraryUrl(path: string): string {
  if (!path) return "";
  return path
    .replace(/\\/g, "/")
    .split("/")
    .map((segment) => encodeURIComponent(segment))
    .join("/");
}

/** True for a location the player serves by the absolute rule (a released video's "http://..."). */
export function isAbsoluteLocation(path: string): boolean {
  return /^[a-zA-Z][a-zA-Z0-9+.-]*:\/\//.test(path);
}

/** A file of the published magazine, as the movie inside the player asks for it. */
export function playerUrl(path: string): string {
  if (!path) return "";
  if (isAbsoluteLocation(path)) return "@abs/" + encodeURIComponent(path);
  return libraryUrl(path);
}

/** A released video's name without the "http://" the maker puts in front, for editing. */
export function unpublishedName(name: string): string {
  return name.startsWith("http://") ? name.slice(7) : name;
}
