// Text formatting and colours, shared by text elements of pages and text slots of page templates.
import { DescriptionAttribute } from "@generated/protocol";
import { readFlag, readNumber, readString, writeFlag, writeNumber, writeString } from "./fields";
import type { XmlElement } from "./xml";

export type TextAlign = "left" | "center" | "right" | "justify";

export interface TextStyle {
  /** Font family name as the system knows it. */
  font: string;
  /** Font size in page pixels. */
  size: number;
  /** "#rrggbb". */
  color: string;
  align: TextAlign;
  /** Line height as a multiple of the font size. */
  lineSpacing: number;
  bold: boolean;
  italic: boolean;
  underline: boolean;
  /** Columns from top to bottom, right to left (CJK vertical writing). */
  vertical: boolean;
}

export const DEFAULT_TEXT_STYLE: Readonly<TextStyle> = {
  font: "Noto Sans CJK SC",
  size: 16,
  color: "#222222",
  align: "left",
  lineSpacing: 1.4,
  bold: false,
  italic: false,
  underline: false,
  vertical: false,
};

const ALIGNS: readonly TextAlign[] = ["left", "center", "right", "justify"];

/**
 * A colour in any of the forms the suite meets ("#rrggbb", "#rgb", and the colour dialog's
 * "0Xrrggbb" / "0xrrggbb") as "#rrggbb" in lower case; undefined when it is none of them.
 */
export function normalizeColor(text: string): string | undefined {
  const t = text.trim();
  let m = /^(?:#|0[xX])([0-9a-fA-F]{6})$/.exec(t);
  if (m) return "#" + m[1].toLowerCase();
  m = /^#([0-9a-fA-F])([0-9a-fA-F])([0-9a-fA-F])$/.exec(t);
  if (m) return ("#" + m[1] + m[1] + m[2] + m[2] + m[3] + m[3]).toLowerCase();
  return undefined;
}

export function readColor(el: XmlElement | undefined, name: string, fallback: string): string {
  return normalizeColor(readString(el, name)) ?? fallback;
}

export function writeColor(el: XmlElement, name: string, value: string, fallback: string): void {
  const stored = readString(el, name);
  if (stored && normalizeColor(stored) === value) return;
  writeString(el, name, value, fallback);
}

export function readTextStyle(el: XmlElement | undefined): TextStyle {
  const d = DEFAULT_TEXT_STYLE;
  const align = readString(el, "align", d.align) as TextAlign;
  return {
    font: readString(el, "font", d.font) || d.font,
    size: readNumber(el, DescriptionAttribute.size, d.size),
    color: readColor(el, DescriptionAttribute.color, d.color),
    align: ALIGNS.includes(align) ? align : d.align,
    lineSpacing: readNumber(el, DescriptionAttribute.lineSpacing, d.lineSpacing),
    bold: readFlag(el, "bold", d.bold),
    italic: readFlag(el, "italic", d.italic),
    underline: readFlag(el, "underline", d.underline),
    vertical: readFlag(el, DescriptionAttribute.vertical, d.vertical),
  };
}

export function writeTextStyle(el: XmlElement, s: TextStyle): void {
  const d = DEFAULT_TEXT_STYLE;
  writeString(el, "font", s.font, d.font);
  writeNumber(el, DescriptionAttribute.size, s.size, d.size);
  writeColor(el, DescriptionAttribute.color, s.color, d.color);
  // An alignment the reader did not know stays as it was written until the author picks another.
  const stored = readString(el, "align");
  const storedReads = ALIGNS.includes(stored as TextAlign) ? stored : d.align;
  if (stored === "" || storedReads !== s.align) writeString(el, "align", s.align, d.align);
  writeNumber(el, DescriptionAttribute.lineSpacing, s.lineSpacing, d.lineSpacing);
  writeFlag(el, "bold", s.bold, d.bold);
  writeFlag(el, "italic", s.italic, d.italic);
  writeFlag(el, "underline", s.underline, d.underline);
  writeFlag(el, DescriptionAttribute.vertical, s.vertical, d.vertical);
}
