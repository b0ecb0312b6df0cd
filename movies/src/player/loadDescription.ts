// Reads "koviInfo.xml" for the player: fetched from the host, decoded, parsed by the shared
// description module. A reader gets one clear sentence when it cannot be read; what went wrong in
// detail goes to the second line for whoever supports them.
import { DescriptionError, parseMagazineLazily, type LazyMagazine } from "../shared/description";

export type Loaded = { ok: true; magazine: LazyMagazine } | { ok: false; message: string; detail: string };

/**
 * Description bytes as text: UTF-8, unless the bytes are not UTF-8 or the declaration names a
 * Chinese code page, as descriptions written on the older Windows makers are (GBK).
 */
export function decodeDescription(bytes: Uint8Array): string {
  const head = new TextDecoder("latin1").decode(bytes.subarray(0, 200));
  const declared = /encoding\s*=\s*["']([^"']+)["']/i.exec(head)?.[1]?.toLowerCase() ?? "";
  if (/^(gb2312|gbk|gb18030|cp936|x-gbk)$/.test(declared)) return new TextDecoder("gb18030").decode(bytes);
  try {
    return new TextDecoder("utf-8", { fatal: true }).decode(bytes);
  } catch {
    return new TextDecoder("gb18030").decode(bytes);
  }
}

/** Parses description bytes into the magazine, or the message a reader sees. */
export function readDescription(bytes: Uint8Array): Loaded {
  const text = decodeDescription(bytes);
  if (text.trim() === "") {
    return { ok: false, message: "This magazine is empty: its description has no content.", detail: "koviInfo.xml is empty" };
  }
  try {
    return { ok: true, magazine: parseMagazineLazily(text) };
  } catch (e) {
    const detail = e instanceof DescriptionError || e instanceof Error ? e.message : String(e);
    return { ok: false, message: "This magazine cannot be opened: its description is damaged.", detail };
  }
}

/** Fetches and reads the description next to the movie. */
export async function loadDescription(url = "koviInfo.xml"): Promise<Loaded> {
  let response: Response;
  try {
    response = await fetch(url);
  } catch (e) {
    return { ok: false, message: "This magazine cannot be opened: its description could not be read.", detail: String(e) };
  }
  if (!response.ok) {
    return {
      ok: false,
      message: "This magazine cannot be opened: it carries no description.",
      detail: `koviInfo.xml: ${response.status} ${response.statusText}`,
    };
  }
  return readDescription(new Uint8Array(await response.arrayBuffer()));
}
