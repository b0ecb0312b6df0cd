// The web player's description: the export lays it beside the page as "koviInfo.xml" and as the
// script "koviInfo.js" that sets window.koviDescription. A page opened from the disk may not fetch
// (browsers refuse file:// requests), but it may load a script. For a long magazine that script
// carries the first pages only (window.koviPageCount says how many there are in all), and the
// script "koviPages.js" the others, fetched once the cover is drawn.
import { parseMagazineLazilyByPage, parseMagazineWithPagesToCome } from "../shared/description";
import { damaged, loadDescription, readDescription, type Loaded } from "./loadDescription";

export function loadWebDescription(): Promise<Loaded> {
  const carried = window.koviDescription;
  if (typeof carried === "string") return Promise.resolve(readCarried(carried, window.koviPageCount));
  return loadDescription();
}

// A long magazine's whole description parsed at once would come before its cover: the carried
// text's pages are parsed one by one when shown.
function readCarried(text: string, total: unknown): Loaded {
  if (text.trim() === "") return readDescription(new TextEncoder().encode(text));
  text = text.replace(/^\uFEFF/, "");
  try {
    const magazine =
      typeof total === "number" && Number.isInteger(total) && total > 0
        ? parseMagazineWithPagesToCome(text, total, fetchLaterPages)
        : parseMagazineLazilyByPage(text);
    return { ok: true, magazine };
  } catch (e) {
    return damaged(e);
  }
}

/** The script with the later pages, loaded as the first was (a fetch would fail from the disk). */
export const LATER_PAGES_SCRIPT = "koviPages.js";

function fetchLaterPages(): Promise<string> {
  return new Promise((resolve, reject) => {
    const script = document.createElement("script");
    script.src = LATER_PAGES_SCRIPT;
    script.onload = () => {
      const pages = window.koviMorePages;
      if (typeof pages === "string") resolve(pages);
      else reject(new Error(`${LATER_PAGES_SCRIPT} holds no pages`));
    };
    script.onerror = () => reject(new Error(`${LATER_PAGES_SCRIPT} could not be loaded`));
    document.head.appendChild(script);
  });
}
