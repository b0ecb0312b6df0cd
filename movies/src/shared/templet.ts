// Page-template data: a page laid out in named slots (pictures, texts, colour blocks). The same
// shape is the template file in pageTemplets/, what the template editor exchanges with the maker,
// and what a page-template element of a page carries in "templetValue".
import {
  copyForWrite,
  readNumber,
  readString,
  replaceChildren,
  withChild,
  writableChild,
  writeNumber,
  writeRequiredNumber,
  writeRequiredString,
  writeString,
  writeText,
} from "./fields";
import { readColor, readTextStyle, writeColor, writeTextStyle } from "./style";
import type { TextStyle } from "./style";
import { attr, childElements, element, firstChild, parseXml, serializeXml, setAttr, textContent } from "./xml";
import type { XmlDocument, XmlElement } from "./xml";

export const SlotKind = { picture: 1, text: 2, color: 3 } as const;

export type PictureFit = "cover" | "contain" | "fill";

export interface PictureSlot {
  /** Library-relative path of the picture, backslashes as stored; "" for an empty slot. */
  picPath: string;
  fit: PictureFit;
}

export interface TextSlot extends TextStyle {
  text: string;
}

export interface ColorSlot {
  color: string;
  opacity: number;
}

export interface TemplateSlot {
  /** 1 picture, 2 text, 3 colour block; other numbers are carried as they are. */
  kind: number;
  elementName: string;
  metadataIdentifier: string;
  x: number;
  y: number;
  width: number;
  height: number;
  reserve: string;
  /** False when the page leaves this slot out (written as isUse "0"). */
  isUse: boolean;
  picture: PictureSlot;
  text: TextSlot;
  color: ColorSlot;
  raw: XmlElement;
}

export interface TemplateData {
  name: string;
  title: string;
  width: number;
  height: number;
  background: string;
  slots: TemplateSlot[];
  raw: XmlElement;
}

export const TEMPLATE_ROOT = "templateIxportData";
const FITS: readonly PictureFit[] = ["cover", "contain", "fill"];

export function readSlot(el: XmlElement): TemplateSlot | null {
  const common = firstChild(el, "commonAttribute");
  if (!common) return null;
  const pictureData = firstChild(el, "pictureData");
  const textData = firstChild(el, "textData");
  const shapeData = firstChild(el, "shapeData");
  const fit = readString(pictureData, "fit", "cover") as PictureFit;
  return {
    kind: Number.parseInt(readString(el, "elementType", "0"), 10) || 0,
    elementName: readString(common, "elementName"),
    metadataIdentifier: readString(common, "metadataIdentifier"),
    x: readNumber(common, "x", 0),
    y: readNumber(common, "y", 0),
    width: readNumber(common, "width", 0),
    height: readNumber(common, "height", 0),
    reserve: readString(common, "reserve"),
    isUse: readString(common, "isUse").trim() !== "0",
    picture: { picPath: readString(pictureData, "picPath"), fit: FITS.includes(fit) ? fit : "cover" },
    text: { ...readTextStyle(textData), text: textData ? textContent(textData) : "" },
    color: { color: readColor(shapeData, "color", "#dddddd"), opacity: readNumber(shapeData, "opacity", 1) },
    raw: el,
  };
}

/** Reads template data from its root element (of any name, holding "elements"). */
export function readTemplate(root: XmlElement): TemplateData {
  const elements = firstChild(root, "elements");
  const slots: TemplateSlot[] = [];
  for (const el of elements ? childElements(elements, "element") : []) {
    const slot = readSlot(el);
    if (slot) slots.push(slot);
  }
  return {
    name: readString(root, "name"),
    title: readString(root, "title"),
    width: readNumber(root, "width", 400),
    height: readNumber(root, "height", 560),
    background: readColor(root, "background", "#ffffff"),
    slots,
    raw: root,
  };
}

export function writeSlot(slot: TemplateSlot): XmlElement {
  const el = copyForWrite(slot.raw);
  if (Number.parseInt(readString(el, "elementType", "0"), 10) !== slot.kind) setAttr(el, "elementType", String(slot.kind));
  const common = writableChild(el, "commonAttribute");
  writeString(common, "elementName", slot.elementName);
  writeString(common, "metadataIdentifier", slot.metadataIdentifier);
  writeRequiredNumber(common, "x", slot.x);
  writeRequiredNumber(common, "y", slot.y);
  writeRequiredNumber(common, "width", slot.width);
  writeRequiredNumber(common, "height", slot.height);
  writeRequiredString(common, "reserve", slot.reserve);
  // isUse is always written, as the maker reads it; an unused slot stays "0" until used again.
  const storedUse = attr(common, "isUse");
  if (storedUse === undefined || (storedUse.trim() !== "0") !== slot.isUse) setAttr(common, "isUse", slot.isUse ? "1" : "0");
  if (slot.kind === SlotKind.picture) {
    withChild(el, "pictureData", (pic) => {
      writeRequiredString(pic, "picPath", slot.picture.picPath);
      writeString(pic, "fit", slot.picture.fit, "cover");
    });
  } else if (slot.kind === SlotKind.text) {
    withChild(el, "textData", (text) => {
      writeTextStyle(text, slot.text);
      writeText(text, slot.text.text);
    });
  } else if (slot.kind === SlotKind.color) {
    withChild(el, "shapeData", (shape) => {
      writeColor(shape, "color", slot.color.color, "");
      writeNumber(shape, "opacity", slot.color.opacity, 1);
    });
  }
  return el;
}

/** The template's root element with every slot written back; unknown parts carried through. */
export function writeTemplate(t: TemplateData): XmlElement {
  const root = copyForWrite(t.raw);
  writeString(root, "name", t.name);
  writeString(root, "title", t.title);
  writeRequiredNumber(root, "width", t.width);
  writeRequiredNumber(root, "height", t.height);
  writeColor(root, "background", t.background, "#ffffff");
  const elements = writableChild(root, "elements");
  // Slots were read from the "element" children that carry "commonAttribute"; the others stay.
  const written = t.slots.map(writeSlot);
  const kept = childElements(elements, "element");
  const merged: XmlElement[] = [];
  let k = 0;
  for (const old of kept) {
    if (firstChild(old, "commonAttribute")) {
      if (k < written.length) merged.push(written[k++]);
    } else {
      merged.push(old);
    }
  }
  while (k < written.length) merged.push(written[k++]);
  replaceChildren(elements, "element", merged);
  return root;
}

export function parseTemplate(text: string): TemplateData {
  return readTemplate(parseXml(text).root);
}

export function serializeTemplate(t: TemplateData, doc?: Pick<XmlDocument, "prolog" | "epilog">): string {
  return serializeXml({ prolog: doc?.prolog ?? [], root: writeTemplate(t), epilog: doc?.epilog ?? [] });
}

/** A new, empty slot of a kind. */
export function newSlot(kind: number, id: string, name: string, box: { x: number; y: number; width: number; height: number }): TemplateSlot {
  const s = readSlot(element("element", { elementType: String(kind) }, [element("commonAttribute")]))!;
  return { ...s, elementName: name, metadataIdentifier: id, ...box, isUse: true };
}

export function newTemplate(name: string, title: string, width = 400, height = 560): TemplateData {
  return { ...readTemplate(element(TEMPLATE_ROOT)), name, title, width, height };
}

export interface TemplateListEntry {
  /** Library-relative path of the template file ("pageTemplets\NAME.xml"). */
  file: string;
  title: string;
  kind: "cover" | "page";
}

/** Reads the list of page templates ("pageTemplets\templets.xml"); entries without a file are skipped. */
export function parseTemplateList(text: string): TemplateListEntry[] {
  return childElements(parseXml(text).root, "templet")
    .map((t) => ({
      file: attr(t, "file") ?? "",
      title: attr(t, "title") ?? "",
      kind: attr(t, "kind") === "cover" ? ("cover" as const) : ("page" as const),
    }))
    .filter((e) => e.file !== "");
}
