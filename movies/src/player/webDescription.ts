// The web player's description: the export lays it beside the page twice, as "koviInfo.xml" and
// as the script "koviInfo.js" that sets window.koviDescription. A page opened from the disk may
// not fetch (browsers refuse file:// requests), but it may load a script.
import { loadDescription, readDescription, type Loaded } from "./loadDescription";

declare global {
  interface Window {
    koviDescription?: unknown;
  }
}

export function loadWebDescription(): Promise<Loaded> {
  const carried = window.koviDescription;
  if (typeof carried === "string") return Promise.resolve(readDescription(new TextEncoder().encode(carried)));
  return loadDescription();
}
