// Whether writing a page read from a description would give back the page as it was read. The
// writer fills in what the maker needs (the three backgrounds, an element's name and box) and puts
// readable values in place of ones it could not read; a page with none of that to do is written
// back unchanged. The answer errs on the side of "no": a page it is not sure of is written anew.
import { DescriptionAttribute, DescriptionElement, DescriptionElementType } from "@generated/protocol";
import { normalizeColor } from "./style";
import { attr, childElements, firstChild } from "./xml";
import type { XmlElement } from "./xml";

// Element types whose groups this check knows; pages holding any other are written anew.
const KNOWN_GROUPS = new Set<string>([
  DescriptionElementType.picture,
  DescriptionElementType.text,
  DescriptionElementType.flash,
  DescriptionElementType.effectFlash,
  DescriptionElementType.audio,
]);

const readsAsNumber = (v: string | undefined) => v !== undefined && v.trim() !== "" && Number.isFinite(Number(v.trim()));
const absentOr = (el: XmlElement | undefined, name: string, ok: (v: string) => boolean) => {
  const v = el ? attr(el, name) : undefined;
  return v === undefined || ok(v);
};
const filled = (v: string) => v.trim() !== "";
const number = (v: string) => readsAsNumber(v);

function elementWritesAsRead(el: XmlElement): boolean {
  const type = attr(el, DescriptionAttribute.elementType);
  if (type === undefined || !KNOWN_GROUPS.has(type)) return false;
  const common = firstChild(el, DescriptionElement.commonAttribute);
  if (!common || attr(common, DescriptionAttribute.name) === undefined) return false;
  for (const n of [DescriptionAttribute.x, DescriptionAttribute.y, DescriptionAttribute.width, DescriptionAttribute.height])
    if (!readsAsNumber(attr(common, n))) return false;
  if (!absentOr(common, "rotation", number)) return false;
  if (!absentOr(common, DescriptionAttribute.opacity, (v) => number(v) && Number(v.trim()) >= 0 && Number(v.trim()) <= 1)) return false;
  const effect = firstChild(el, "effectAttribute");
  if (!absentOr(effect, "entrance", (v) => v !== "") || !absentOr(effect, "duration", number) || !absentOr(effect, "delay", number)) return false;
  const flash = firstChild(el, "flashAttribute");
  const audio = firstChild(el, "audioAttribute");
  for (const [group, n] of [
    [flash, "loop"],
    [audio, "autoplay"],
    [audio, "loop"],
    [audio, "showControl"],
  ] as const) {
    if (!absentOr(group, n, filled)) return false;
  }
  if (type === DescriptionElementType.text) {
    const style = firstChild(el, DescriptionElement.textAttribute);
    if (!absentOr(style, "font", (v) => v !== "") || !absentOr(style, "align", (v) => v !== "")) return false;
    if (!absentOr(style, DescriptionAttribute.size, number) || !absentOr(style, DescriptionAttribute.lineSpacing, number)) return false;
    if (!absentOr(style, DescriptionAttribute.color, (v) => normalizeColor(v) !== undefined)) return false;
    for (const n of ["bold", "italic", "underline"]) if (!absentOr(style, n, filled)) return false;
    const content = firstChild(el, DescriptionElement.content);
    if (content && content.children.some((c) => c.kind === "element")) return false;
  }
  return true;
}

/** True when writing the page (as read, unchanged) gives back `page` itself. */
export function pageWritesAsRead(page: XmlElement): boolean {
  for (const n of [DescriptionAttribute.leftBackground, DescriptionAttribute.rightBackground, DescriptionAttribute.music])
    if (attr(page, n) === undefined) return false;
  return childElements(page, DescriptionElement.element).every(elementWritesAsRead);
}
