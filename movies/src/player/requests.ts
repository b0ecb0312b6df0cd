// Turns a file location from the description into the URL the movie asks its host for.
//
// Two hosts serve the player. The published magazine's player serves the movie at
// "kovi-player://magazine/" and answers relative paths and, behind "@abs/", absolute locations
// such as a released video's "http://videos\clip.flv". The maker's preview and cover programs serve
// the resources folder, where every location is a relative path: a video location that a release
// prefixed with "http://" names the same relative file there.
//
// Every URL made here is relative to the movie's own document, so the same code works under both
// schemes and in a plain browser serving a folder.
import { libraryUrl, playerUrl, unpublishedName } from "../shared/resources";

export type ServingForm = "payload" | "resources";

/** The URL for a location, or null when the location names no file (empty or blank). */
export function mediaUrl(form: ServingForm, location: string | null | undefined): string | null {
  const text = (location ?? "").trim();
  if (text === "") return null;
  const url = form === "payload" ? playerUrl(text) : libraryUrl(unpublishedName(text).replace(/^[\\/]+/, ""));
  return url === "" ? null : url;
}
