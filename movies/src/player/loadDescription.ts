// Reads "koviInfo.xml" for the player: fetched from the host, decoded, parsed by the shared
// description module. A reader gets one clear sentence when it cannot be read; what went wrong in
// detail goes to the second line for whoever supports them.
import { DescriptionError, parseMagazineLazily, type LazyMagazine } from "../shared/description";
import { decodeXmlText } from "../shared/xmlText";
import { t } from "../shared/i18n";

export type Loaded = { ok: true; magazine: LazyMagazine } | { ok: false; message: string; detail: string };

/** Description bytes as text, decoded as every movie decodes its XML files. */
export const decodeDescription = decodeXmlText;

/** Parses description bytes into the magazine, or the message a reader sees. */
export function readDescription(bytes: Uint8Array): Loaded {
  const text = decodeDescription(bytes);
  if (text.trim() === "") {
    return { ok: false, message: t("这本杂志是空的：它的描述没有内容。"), detail: t("koviInfo.xml 没有内容") };
  }
  try {
    return { ok: true, magazine: parseMagazineLazily(text) };
  } catch (e) {
    return damaged(e);
  }
}

/** What a reader is told of a description that could not be read. */
export function damaged(e: unknown): Loaded {
  const detail = e instanceof DescriptionError || e instanceof Error ? e.message : String(e);
  return { ok: false, message: t("无法打开这本杂志：它的描述已损坏。"), detail };
}

/** Fetches and reads the description next to the movie. */
export async function loadDescription(url = "koviInfo.xml"): Promise<Loaded> {
  let response: Response;
  try {
    response = await fetch(url);
  } catch (e) {
    return { ok: false, message: t("无法打开这本杂志：读不出它的描述。"), detail: String(e) };
  }
  if (!response.ok) {
    return {
      ok: false,
      message: t("无法打开这本杂志：它没有描述。"),
      detail: `koviInfo.xml: ${response.status} ${response.statusText}`,
    };
  }
  return readDescription(new Uint8Array(await response.arrayBuffer()));
}
