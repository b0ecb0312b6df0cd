import { test } from "node:test";
import assert from "node:assert/strict";
import { mediaUrl, type ServingForm } from "../src/player/requests";

// The host's reading of a request path, as its scheme handler does it: which rule, and the name.
function decodeRequestPath(urlPath: string): { kind: "relative" | "absolute"; name: string } {
  const path = urlPath.replace(/^\/+/, "");
  if (path.startsWith("@abs/")) {
    return { kind: "absolute", name: decodeURIComponent(path.slice("@abs/".length)) };
  }
  return { kind: "relative", name: decodeURIComponent(path) };
}

// Each location as the description writes it, and the URL each host form must be asked for.
const cases: Array<[ServingForm, string, string | null]> = [
  ["payload", "pictureLib\\a.jpg", "pictureLib/a.jpg"],
  ["payload", "pictureLib\\春 天.jpg", "pictureLib/%E6%98%A5%20%E5%A4%A9.jpg"],
  ["payload", "audios\\a#b?c%.mp3", "audios/a%23b%3Fc%25.mp3"],
  ["payload", "http://videos\\clip.flv", "@abs/http%3A%2F%2Fvideos%5Cclip.flv"],
  ["payload", "http://videos\\新 片.flv", "@abs/http%3A%2F%2Fvideos%5C%E6%96%B0%20%E7%89%87.flv"],
  ["payload", "", null],
  ["payload", "   ", null],
  ["resources", "pictureLib\\a.jpg", "pictureLib/a.jpg"],
  ["resources", "http://videos\\clip.flv", "videos/clip.flv"],
  ["resources", "http://", null],
];

test("locations become the request the host answers", () => {
  for (const [form, location, expected] of cases) {
    assert.equal(mediaUrl(form, location), expected, `${form}: ${location}`);
  }
});

test("the host's reading of each request gives back the location", () => {
  for (const location of ["pictureLib\\春 天.jpg", "http://videos\\a b%.flv", "audios\\x#y.mp3"]) {
    const url = mediaUrl("payload", location)!;
    // A URL path as the scheme handler sees it: resolved against "kovi-player://magazine/".
    const path = new URL(url, "kovi-player://magazine/").pathname;
    const decoded = decodeRequestPath(path);
    if (location.startsWith("http://")) {
      assert.deepEqual(decoded, { kind: "absolute", name: location });
    } else {
      assert.deepEqual(decoded, { kind: "relative", name: location.replace(/\\/g, "/") });
    }
  }
});
