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
import { DescriptionAttribute, DescriptionElement } from "@generated/protocol";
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

export const TEMPLATE_ROOT = DescriptionElement.templateData;
const FITS: readonly PictureFit[] = ["cover", "contain", "fill"];

export function readSlot(el: XmlElement): TemplateSlot | null {
  const common = firstChild(el, DescriptionElement.commonAttribute);
  if (!common) return null;
  const pictureData = firstChild(el, DescriptionElement.pictureData);
  const textData = firstChild(el, DescriptionElement.textData);
  const shapeData = firstChild(el, DescriptionElement.shapeData);
  const fit = readString(pictureData, "fit", "cover") as PictureFit;
  return {
    kind: Number.parseInt(readString(el, DescriptionAttribute.elementType, "0"), 10) || 0,
    elementName: readString(common, DescriptionAttribute.elementName),
    metadataIdentifier: readString(common, DescriptionAttribute.metadataIdentifier),
    x: readNumber(common, DescriptionAttribute.x, 0),
    y: readNumber(common, DescriptionAttribute.y, 0),
    width: readNumber(common, DescriptionAttribute.width, 0),
    height: readNumber(common, DescriptionAttribute.height, 0),
    reserve: readString(common, DescriptionAttribute.reserve),
    isUse: readString(common, DescriptionAttribute.isUse).trim() !== "0",
    picture: { picPath: readString(pictureData, DescriptionAttribute.picturePath), fit: FITS.includes(fit) ? fit : "cover" },
    text: { ...readTextStyle(textData), text: textData ? textContent(textData) : "" },
    color: { color: readColor(shapeData, DescriptionAttribute.color, "#dddddd"), opacity: readNumber(shapeData, DescriptionAttribute.opacity, 1) },
    raw: el,
  };
}

/** Reads template data from its root element (of any name, holding "elements"). */
export function readTemplate(root: XmlElement): TemplateData {
  const elements = firstChild(root, DescriptionElement.elements);
  const slots: TemplateSlot[] = [];
  for (const el of elements ? childElements(elements, DescriptionElement.element) : []) {
    const slot = readSlot(el);
    if (slot) slots.push(slot);
  }
  return {
    name: readString(root, DescriptionAttribute.name),
    title: readString(root, DescriptionAttribute.title),
    width: readNumber(root, DescriptionAttribute.width, 400),
    height: readNumber(root, DescriptionAttribute.height, 560),
    background: readColor(root, "background", "#ffffff"),
    slots,
    raw: root,
  };
}

export function writeSlot(slot: TemplateSlot): XmlElement {
  const el = copyForWrite(slot.raw);
  if (Number.parseInt(readString(el, DescriptionAttribute.elementType, "0"), 10) !== slot.kind)
    setAttr(el, DescriptionAttribute.elementType, String(slot.kind));
  const common = writableChild(el, DescriptionElement.commonAttribute);
  writeString(common, DescriptionAttribute.elementName, slot.elementName);
  writeString(common, DescriptionAttribute.metadataIdentifier, slot.metadataIdentifier);
  writeRequiredNumber(common, DescriptionAttribute.x, slot.x);
  writeRequiredNumber(common, DescriptionAttribute.y, slot.y);
  writeRequiredNumber(common, DescriptionAttribute.width, slot.width);
  writeRequiredNumber(common, DescriptionAttribute.height, slot.height);
  writeRequiredString(common, DescriptionAttribute.reserve, slot.reserve);
  // isUse is always written, as the maker reads it; an unused slot stays "0" until used again.
  const storedUse = attr(common, DescriptionAttribute.isUse);
  if (storedUse === undefined || (storedUse.trim() !== "0") !== slot.isUse) setAttr(common, DescriptionAttribute.isUse, slot.isUse ? "1" : "0");
  if (slot.kind === SlotKind.picture) {
    withChild(el, DescriptionElement.pictureData, (pic) => {
      writeRequiredString(pic, DescriptionAttribute.picturePath, slot.picture.picPath);
      writeString(pic, "fit", slot.picture.fit, "cover");
    });
  } else if (slot.kind === SlotKind.text) {
    withChild(el, DescriptionElement.textData, (text) => {
      writeTextStyle(text, slot.text);
      writeText(text, slot.text.text);
    });
  } else if (slot.kind === SlotKind.color) {
    withChild(el, DescriptionElement.shapeData, (shape) => {
      writeColor(shape, DescriptionAttribute.color, slot.color.color, "");
      writeNumber(shape, DescriptionAttribute.opacity, slot.color.opacity, 1);
    });
  }
  return el;
}

/** The template's root element with every slot written back; unknown parts carried through. */
export function writeTemplate(t: TemplateData): XmlElement {
  const root = copyForWrite(t.raw);
  writeString(root, DescriptionAttribute.name, t.name);
  writeString(root, DescriptionAttribute.title, t.title);
  writeRequiredNumber(root, DescriptionAttribute.width, t.width);
  writeRequiredNumber(root, DescriptionAttribute.height, t.height);
  writeColor(root, "background", t.background, "#ffffff");
  const elements = writableChild(root, DescriptionElement.elements);
  // Slots were read from the "element" children that carry "commonAttribute"; the others stay.
  const written = t.slots.map(writeSlot);
  const kept = childElements(elements, DescriptionElement.element);
  const merged: XmlElement[] = [];
  let k = 0;
  for (const old of kept) {
    if (firstChild(old, DescriptionElement.commonAttribute)) {
      if (k < written.length) merged.push(written[k++]);
    } else {
      merged.push(old);
    }
  }
  while (k < written.length) merged.push(written[k++]);
  replaceChildren(elements, DescriptionElement.element, merged);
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
  const s = readSlot(element(DescriptionElement.element, { [DescriptionAttribute.elementType]: String(kind) }, [element(DescriptionElement.commonAttribute)]))!;
  return { ...s, elementName: name, metadataIdentifier: id, ...box, isUse: true };
}

export function newTemplate(name: string, title: string, width = 400, height = 560): TemplateData {
  return { ...readTemplate(element(TEMPLATE_ROOT)), name, title, width, height };
}

export interface TemplateListEntry {
  /** Library-relative path of the template file ("pageTemplets\NAME.xml"). */
  file: string;
  title: string;
  kind: "cover" | "page"; // not a description name: a template's kind
}

/** Reads the list of page templates ("pageTemplets\templets.xml"); entries without a file are skipped. */
export function parseTemplateList(text: string): TemplateListEntry[] {
  return childElements(parseXml(text).root, "templet")
    .map((t) => ({
      file: attr(t, "file") ?? "",
      title: attr(t, DescriptionAttribute.title) ?? "",
      kind: attr(t, "kind") === "cover" ? ("cover" as const) : ("page" as const), // not a description name
    }))
    .filter((e) => e.file !== "");
}
