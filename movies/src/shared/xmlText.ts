// XML files as text, decoded the one way every movie reads them: UTF-8, unless the bytes are not
// UTF-8 or the declaration names a Chinese code page, as files written on the older Windows makers
// are (GBK).
import { libraryUrl } from "./resources";

export function decodeXmlText(bytes: Uint8Array): string {
  const head = new TextDecoder("latin1").decode(bytes.subarray(0, 200));
  const declared = /encoding\s*=\s*["']([^"']+)["']/i.exec(head)?.[1]?.toLowerCase() ?? "";
  if (/^(gb2312|gbk|gb18030|cp936|x-gbk)$/.test(declared)) return new TextDecoder("gb18030").decode(bytes);
  try {
    return new TextDecoder("utf-8", { fatal: true }).decode(bytes);
  } catch {
    return new TextDecoder("gb18030").decode(bytes);
  }
}

/** Reads a file of the resources folder, relative to the movie, as text. */
export async function loadXmlText(path: string, init?: RequestInit): Promise<string> {
  const response = await fetch(libraryUrl(path), init);
  if (!response.ok) throw new Error(`${path}: ${response.status} ${response.statusText}`);
  return decodeXmlText(new Uint8Array(await response.arrayBuffer()));
}
