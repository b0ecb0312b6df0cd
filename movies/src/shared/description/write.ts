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
import { writeTextStyle } from "../style";
import { TEMPLATE_ROOT, writeTemplate } from "../templet";
import { attr, element, firstChild, serializeXml, setAttr } from "../xml";
import type { XmlElement } from "../xml";
import { DEFAULT_PAGE_HEIGHT, DEFAULT_PAGE_WIDTH, FORMAT_VERSION } from "./types";
import type { Magazine, Page, PageElement } from "./types";

function writeElement(e: PageElement): XmlElement {
  const el = copyForWrite(e.raw);
  if (readString(el, "elementType") !== e.type) setAttr(el, "elementType", e.type);
  // The maker looks for the type group after "commonAttribute": a missing one is put first.
  if (!firstChild(el, "commonAttribute")) el.children.unshift(element("commonAttribute"));
  const common = writableChild(el, "commonAttribute");
  writeString(common, "id", e.id);
  // The maker reads "name"; it is always written so that every element carries one.
  if (attr(common, "name") !== e.name) setAttr(common, "name", e.name);
  writeRequiredNumber(common, "x", e.x, 0);
  writeRequiredNumber(common, "y", e.y, 0);
  writeRequiredNumber(common, "width", e.width, 100);
  writeRequiredNumber(common, "height", e.height, 100);
  writeNumber(common, "rotation", e.rotation, 0);
  writeNumber(common, "opacity", e.opacity, 1);
  switch (e.type) {
    case "text":
      withChild(el, "textAttribute", (t) => writeTextStyle(t, e.text));
      withChild(el, "content", (c) => writeText(c, e.text.content));
      break;
    case "button":
      withChild(el, "buttonAttribute", (b) => {
        writeRequiredString(b, "action", e.button.action);
        writeString(b, "page", e.button.page);
        writeString(b, "url", e.button.url);
        writeString(b, "sound", e.button.sound);
      });
      break;
    case "video":
      // The maker looks for this group after "commonAttribute"; a new one is appended after it.
      withChild(el, "videoAttrubute", (v) => {
        writeRequiredString(v, "templateType", e.video.templateType);
        writeString(v, "templateName", e.video.templateName);
        writeString(v, "picture", e.video.picture);
        writeFlag(v, "autoplay", e.video.autoplay, false);
        writeFlag(v, "loop", e.video.loop, false);
      });
      break;
    case "audio":
      withChild(el, "audioAttribute", (a) => {
        writeFlag(a, "autoplay", e.audio.autoplay, false);
        writeFlag(a, "loop", e.audio.loop, false);
        writeFlag(a, "showControl", e.audio.showControl, true);
      });
      break;
    case "flash":
    case "spceffectFlash":
      withChild(el, "flashAttribute", (f) => {
        writeString(f, "picture", e.flash.picture);
        writeFlag(f, "loop", e.flash.loop, true);
      });
      break;
    case "pageTemplet":
      if (e.template) {
        const template = e.template;
        withChild(el, "templetValue", (value) => replaceChildren(value, TEMPLATE_ROOT, [writeTemplate(template)]));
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
  writeString(el, "title", p.title);
  // The maker reads the three backgrounds; they are always written.
  for (const [name, value] of [
    ["letfBg", p.leftBg],
    ["rightBg", p.rightBg],
    ["musicBg", p.musicBg],
  ] as const) {
    if (attr(el, name) !== value) setAttr(el, name, value);
  }
  writeString(el, "bgColor", p.bgColor, "#ffffff");
  replaceChildren(el, "element", p.elements.map(writeElement));
  return el;
}

/** The description's root element with everything written back. */
export function writeMagazineElement(m: Magazine): XmlElement {
  const root = copyForWrite(m.raw);
  const version = readNumber(root, "version", 0);
  if (version < FORMAT_VERSION) setAttr(root, "version", String(FORMAT_VERSION));
  writeString(root, "title", m.title);
  writeNumber(root, "pageWidth", m.pageWidth, DEFAULT_PAGE_WIDTH);
  writeNumber(root, "pageHeight", m.pageHeight, DEFAULT_PAGE_HEIGHT);
  writeString(root, "direction", m.direction, "ltr");
  // The maker finds the cover, the pages and the back cover only in this order; new groups are
  // put after the ones that precede them.
  if (m.cover && !firstChild(root, "coverPage")) insertBefore(root, element("coverPage"), ["pages", "backCover"]);
  replaceChildren(root, "coverPage", m.cover ? [writePage(m.cover)] : []);
  if (!firstChild(root, "pages")) insertAfter(root, element("pages"), ["coverPage"]);
  const pages = writableChild(root, "pages");
  replaceChildren(pages, "page", m.pages.map(writePage));
  if (m.backCover) {
    if (!firstChild(root, "backCover")) insertAfter(root, element("backCover"), ["pages", "coverPage"]);
    replaceChildren(root, "backCover", [writePage(m.backCover)]);
  } else {
    replaceChildren(root, "backCover", []);
  }
  if (m.catalogue.length || firstChild(root, "catalogue")) {
    const cat = writableChild(root, "catalogue");
    replaceChildren(
      cat,
      "item",
      m.catalogue.map((c) => {
        const item = copyForWrite(c.raw);
        writeRequiredString(item, "title", c.title);
        writeRequiredString(item, "page", c.page);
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
