// Turns a file location from the description into the URL the movie asks its host for.
//
// Two hosts serve the player. The published magazine's player serves the movie at
// "kovi-player://magazine/" and answers two kinds of request: a relative path (matched without
// regard to case, "/" between folders) and an absolute location such as a released video's
// "http://videos\clip.flv", sent whole and percent-encoded behind "@abs/". The maker's preview and
// cover programs serve the resources folder, where every location is a relative path; a video
// location that a release prefixed with "http://" names the same relative file there.
//
// Every URL made here is relative to the movie's own document, so the same code works under both
// schemes and in a plain browser serving a folder.

export type ServingForm = "payload" | "resources";

const ABSOLUTE_PREFIX = "http://";

/** True when the description names the file by an absolute location (the released video form). */
export function isAbsoluteLocation(location: string): boolean {
  return location.slice(0, ABSOLUTE_PREFIX.length).toLowerCase() === ABSOLUTE_PREFIX;
}

/** Library-relative path with "\" separators to a URL path: "/" separators, each segment encoded. */
export function encodeRelativePath(path: string): string {
  return path
    .replace(/\\/g, "/")
    .split("/")
    .filter((segment) => segment !== "" && segment !== ".")
    .map((segment) => encodeURIComponent(segment))
    .join("/");
}

/**
 * The URL for a location, or null when the location names no file (empty or blank).
 * "payload": relative paths as they are, absolute locations through "@abs/".
 * "resources": absolute locations lose their "http://" and are read as relative paths.
 */
export function mediaUrl(form: ServingForm, location: string | null | undefined): string | null {
  const text = (location ?? "").trim();
  if (text === "") return null;
  if (isAbsoluteLocation(text)) {
    if (form === "payload") return "@abs/" + encodeURIComponent(text);
    const relative = encodeRelativePath(text.slice(ABSOLUTE_PREFIX.length));
    return relative === "" ? null : relative;
  }
  const relative = encodeRelativePath(text);
  return relative === "" ? null : relative;
}

/** The host's decoding of a relative request path, for fakes and tests: segments decoded. */
export function decodeRequestPath(urlPath: string): { kind: "relative" | "absolute"; name: string } {
  const path = urlPath.replace(/^\/+/, "");
  if (path.startsWith("@abs/")) {
    return { kind: "absolute", name: decodeURIComponent(path.slice("@abs/".length)) };
  }
  return { kind: "relative", name: decodeURIComponent(path) };
}
