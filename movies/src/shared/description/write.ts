// Writing the records back, with everything this version does not know carried through where it was.
import {
  copyForWrite,
  readNumber,
  readString,
  replaceChildren,
  writableChild,
  writeFlag,
  writeNumber,
  writeRequiredNumber,
  writeRequiredString,
  writeString,
  writeText,
  withChild,
} from "../fields";
import { DescriptionAttribute, DescriptionElement, DescriptionElementType } from "@generated/protocol";
import { writeTextStyle } from "../style";
import { TEMPLATE_ROOT, writeTemplate } from "../templet";
import { attr, element, firstChild, serializeXml, setAttr } from "../xml";
import type { XmlElement } from "../xml";
import { DEFAULT_PAGE_HEIGHT, DEFAULT_PAGE_WIDTH, FORMAT_VERSION } from "./types";
import type { Magazine, Page, PageElement } from "./types";

function writeElement(e: PageElement): XmlElement {
  const el = copyForWrite(e.raw);
  if (readString(el, DescriptionAttribute.elementType) !== e.type) setAttr(el, DescriptionAttribute.elementType, e.type);
  // The maker looks for the type group after "commonAttribute": a missing one is put first.
  if (!firstChild(el, DescriptionElement.commonAttribute)) el.children.unshift(element(DescriptionElement.commonAttribute));
  const common = writableChild(el, DescriptionElement.commonAttribute);
  writeString(common, DescriptionAttribute.id, e.id);
  // The maker reads "name"; it is always written so that every element carries one.
  if (attr(common, DescriptionAttribute.name) !== e.name) setAttr(common, DescriptionAttribute.name, e.name);
  writeRequiredNumber(common, DescriptionAttribute.x, e.x, 0);
  writeRequiredNumber(common, DescriptionAttribute.y, e.y, 0);
  writeRequiredNumber(common, DescriptionAttribute.width, e.width, 100);
  writeRequiredNumber(common, DescriptionAttribute.height, e.height, 100);
  writeNumber(common, "rotation", e.rotation, 0);
  writeNumber(common, DescriptionAttribute.opacity, e.opacity, 1);
  switch (e.type) {
    case DescriptionElementType.text:
      withChild(el, DescriptionElement.textAttribute, (t) => writeTextStyle(t, e.text));
      withChild(el, DescriptionElement.content, (c) => writeText(c, e.text.content));
      break;
    case DescriptionElementType.button:
      withChild(el, DescriptionElement.buttonAttribute, (b) => {
        writeRequiredString(b, DescriptionAttribute.action, e.button.action);
        writeString(b, DescriptionAttribute.page, e.button.page);
        writeString(b, DescriptionAttribute.url, e.button.url);
        writeString(b, DescriptionAttribute.sound, e.button.sound);
      });
      break;
    case DescriptionElementType.video:
      // The maker looks for this group after "commonAttribute"; a new one is appended after it.
      withChild(el, DescriptionElement.videoAttribute, (v) => {
        writeRequiredString(v, DescriptionAttribute.templateType, e.video.templateType);
        writeString(v, DescriptionAttribute.templateName, e.video.templateName);
        writeString(v, DescriptionAttribute.picture, e.video.picture);
        writeFlag(v, "autoplay", e.video.autoplay, false);
        writeFlag(v, "loop", e.video.loop, false);
      });
      break;
    case DescriptionElementType.audio:
      withChild(el, "audioAttribute", (a) => {
        writeFlag(a, "autoplay", e.audio.autoplay, false);
        writeFlag(a, "loop", e.audio.loop, false);
        writeFlag(a, "showControl", e.audio.showControl, true);
      });
      break;
    case DescriptionElementType.flash:
    case DescriptionElementType.effectFlash:
      withChild(el, "flashAttribute", (f) => {
        writeString(f, DescriptionAttribute.picture, e.flash.picture);
        writeFlag(f, "loop", e.flash.loop, true);
      });
      break;
    case DescriptionElementType.pageTemplate:
      if (e.template) {
        const template = e.template;
        withChild(el, DescriptionElement.templateValue, (value) => replaceChildren(value, TEMPLATE_ROOT, [writeTemplate(template)]));
      }
      break;
  }
  withChild(el, "effectAttribute", (f) => {
    writeString(f, "entrance", e.entrance.kind, "none");
    writeNumber(f, "duration", e.entrance.duration, 0.6);
    writeNumber(f, "delay", e.entrance.delay, 0);
  });
  return el;
}

export function writePage(p: Page): XmlElement {
  const el = copyForWrite(p.raw);
  writeString(el, DescriptionAttribute.title, p.title);
  // The maker reads the three backgrounds; they are always written.
  for (const [name, value] of [
    [DescriptionAttribute.leftBackground, p.leftBg],
    [DescriptionAttribute.rightBackground, p.rightBg],
    [DescriptionAttribute.music, p.musicBg],
  ] as const) {
    if (attr(el, name) !== value) setAttr(el, name, value);
  }
  writeString(el, DescriptionAttribute.bgColor, p.bgColor, "#ffffff");
  replaceChildren(el, DescriptionElement.element, p.elements.map(writeElement));
  return el;
}

/** The description's root element with everything written back. */
export function writeMagazineElement(m: Magazine): XmlElement {
  const root = copyForWrite(m.raw);
  const version = readNumber(root, DescriptionAttribute.version, 0);
  if (version < FORMAT_VERSION) setAttr(root, DescriptionAttribute.version, String(FORMAT_VERSION));
  writeString(root, DescriptionAttribute.title, m.title);
  writeNumber(root, DescriptionAttribute.pageWidth, m.pageWidth, DEFAULT_PAGE_WIDTH);
  writeNumber(root, DescriptionAttribute.pageHeight, m.pageHeight, DEFAULT_PAGE_HEIGHT);
  writeString(root, DescriptionAttribute.direction, m.direction, "ltr");
  // The maker finds the cover, the pages and the back cover only in this order; new groups are
  // put after the ones that precede them.
  if (m.cover && !firstChild(root, DescriptionElement.coverPage))
    insertBefore(root, element(DescriptionElement.coverPage), [DescriptionElement.pages, DescriptionElement.backCover]);
  replaceChildren(root, DescriptionElement.coverPage, m.cover ? [writePage(m.cover)] : []);
  if (!firstChild(root, DescriptionElement.pages)) insertAfter(root, element(DescriptionElement.pages), [DescriptionElement.coverPage]);
  const pages = writableChild(root, DescriptionElement.pages);
  replaceChildren(pages, DescriptionElement.page, m.pages.map(writePage));
  if (m.backCover) {
    if (!firstChild(root, DescriptionElement.backCover))
      insertAfter(root, element(DescriptionElement.backCover), [DescriptionElement.pages, DescriptionElement.coverPage]);
    replaceChildren(root, DescriptionElement.backCover, [writePage(m.backCover)]);
  } else {
    replaceChildren(root, DescriptionElement.backCover, []);
  }
  if (m.catalogue.length || firstChild(root, DescriptionElement.catalogue)) {
    const cat = writableChild(root, DescriptionElement.catalogue);
    replaceChildren(
      cat,
      DescriptionElement.item,
      m.catalogue.map((c) => {
        const item = copyForWrite(c.raw);
        writeRequiredString(item, DescriptionAttribute.title, c.title);
        writeRequiredString(item, DescriptionAttribute.page, c.page);
        return item;
      }),
    );
  }
  return root;
}

// Puts a new child before the first child named in `before` (any of them), or last.
function insertBefore(parent: XmlElement, child: XmlElement, before: string[]): void {
  const at = parent.children.findIndex((c) => c.kind === "element" && before.includes(c.name));
  if (at >= 0) parent.children.splice(at, 0, child);
  else parent.children.push(child);
}

// Puts a new child after the last child named in `after` (first name found wins), or first.
function insertAfter(parent: XmlElement, child: XmlElement, after: string[]): void {
  for (const name of after) {
    let at = -1;
    parent.children.forEach((c, i) => {
      if (c.kind === "element" && c.name === name) at = i;
    });
    if (at >= 0) {
      parent.children.splice(at + 1, 0, child);
      return;
    }
  }
  parent.children.unshift(child);
}

export function serializeMagazine(m: Magazine): string {
  return serializeXml({ prolog: m.prolog, root: writeMagazineElement(m), epilog: m.epilog });
}
