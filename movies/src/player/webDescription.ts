// The web player's description: the export lays it beside the page twice, as "koviInfo.xml" and
// as the script "koviInfo.js" that sets window.koviDescription. A page opened from the disk may
// not fetch (browsers refuse file:// requests), but it may load a script.
import { parseSlicedMagazineLazily, slicePages } from "../shared/description";
import { damaged, loadDescription, readDescription, type Loaded } from "./loadDescription";

declare global {
  interface Window {
    koviDescription?: unknown;
  }
}

export function loadWebDescription(): Promise<Loaded> {
  const carried = window.koviDescription;
  if (typeof carried === "string") return Promise.resolve(readCarried(carried));
  return loadDescription();
}

// The carried text's pages are cut out and parsed one by one when shown: parsing a long
// magazine's whole description would come before its cover. A text whose pages cannot be found
// that way (an empty or damaged one) is read as a fetched one is, which says what is wrong.
function readCarried(text: string): Loaded {
  const sliced = text.trim() === "" ? null : slicePages(text.replace(/^\uFEFF/, ""));
  if (!sliced) return readDescription(new TextEncoder().encode(text));
  try {
    return { ok: true, magazine: parseSlicedMagazineLazily(sliced) };
  } catch (e) {
    return damaged(e);
  }
}
