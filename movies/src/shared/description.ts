// The magazine description ("koviInfo.xml"): read into plain records the movies work on, written
// back with everything this version does not know carried through where it was. The vocabulary is
// documented in docs/description-format.md.
import {
  copyForWrite,
  writeRequiredNumber,
  writeRequiredString,
  readFlag,
  readNumber,
  readString,
  replaceChildren,
  writableChild,
  withChild,
  writeFlag,
  writeNumber,
  writeString,
  writeText,
} from "./fields";
import { readTextStyle, writeTextStyle } from "./style";
import type { TextStyle } from "./style";
import { readTemplate, TEMPLATE_ROOT, writeTemplate } from "./templet";
import type { TemplateData } from "./templet";
import { attr, childElements, element, firstChild, parseXml, parseXmlDeferring, serializeXml, setAttr, textContent } from "./xml";
import type { DeferredElement, XmlElement, XmlNode } from "./xml";
import { migrate, migrateElement, FORMAT_VERSION } from "./migrations";
import { buildCommandMessage } from "./command";
import { CommandName, Param } from "@generated/protocol";

export { FORMAT_VERSION };

export const ROOT_NAME = "magazine";
export const DEFAULT_PAGE_WIDTH = 400;
export const DEFAULT_PAGE_HEIGHT = 560;

/** Element types the movies know; any other text is kept and shown as an unknown element. */
export const ElementTypes = ["picture", "flash", "video", "audio", "text", "button", "spceffectFlash", "pageTemplet"] as const;
export type KnownElementType = (typeof ElementTypes)[number];

/** A page reference: "coverPage", "backCover", or a page index from 0 in decimal. */
export type PageRef = string;

export interface Entrance {
  /** "none", "fade", "flyLeft", "flyRight", "flyTop", "flyBottom", "zoom", "spin"; others carried. */
  kind: string;
  /** Seconds. */
  duration: number;
  /** Seconds after the page is shown. */
  delay: number;
}

export type ButtonAction = "none" | "gotoPage" | "openUrl" | "playSound";

export interface ButtonProps {
  action: ButtonAction;
  /** gotoPage: the page to show. */
  page: PageRef;
  /** openUrl: the address, opened outside the magazine. */
  url: string;
  /** playSound: the id of an audio element of the magazine whose sound plays. */
  sound: string;
}

export interface VideoProps {
  /** "2": the players' own controls, no template file; other values name a player template file. */
  templateType: string;
  templateName: string;
  /** The still picture shown in the editor (not published). */
  picture: string;
  autoplay: boolean;
  loop: boolean;
}

export interface AudioProps {
  autoplay: boolean;
  loop: boolean;
  /** False: the sound has no control on the page (played by a button or on entry). */
  showControl: boolean;
}

export interface FlashProps {
  /** The clip's still picture, shown in the editor (not published). */
  picture: string;
  loop: boolean;
}

export interface PageElement {
  /** The "elementType" text. */
  type: string;
  id: string;
  /** Library-relative path of the element's file ("" for text). */
  name: string;
  x: number;
  y: number;
  width: number;
  height: number;
  /** Degrees, clockwise, about the box's centre. */
  rotation: number;
  /** 0 (invisible) to 1 (opaque). */
  opacity: number;
  text: TextStyle & { content: string };
  button: ButtonProps;
  video: VideoProps;
  audio: AudioProps;
  flash: FlashProps;
  entrance: Entrance;
  /** The template data of a "pageTemplet" element; null for other types or when it has none. */
  template: TemplateData | null;
  raw: XmlElement;
}

export type PageKind = "coverPage" | "page" | "backCover";

export interface Page {
  kind: PageKind;
  title: string;
  /** Background picture when the page is on the left of a spread. */
  leftBg: string;
  /** Background picture when the page is on the right of a spread. */
  rightBg: string;
  /** Background music while the page is shown. */
  musicBg: string;
  /** Background colour under the pictures. */
  bgColor: string;
  /** Drawing order: the first is at the bottom. */
  elements: PageElement[];
  raw: XmlElement;
}

export interface CatalogueEntry {
  title: string;
  page: PageRef;
  raw: XmlElement;
}

export interface Magazine {
  /** The version the text was written in (0 when it said none), before migration. */
  readVersion: number;
  title: string;
  pageWidth: number;
  pageHeight: number;
  direction: "ltr" | "rtl";
  cover: Page | null;
  pages: Page[];
  backCover: Page | null;
  catalogue: CatalogueEntry[];
  raw: XmlElement;
  prolog: XmlNode[];
  epilog: XmlNode[];
}

export class DescriptionError extends Error {
  override name = "DescriptionError";
}

// ---- reading ----

function readElement(el: XmlElement): PageElement {
  const common = firstChild(el, "commonAttribute");
  const textAttr = firstChild(el, "textAttribute");
  const content = firstChild(el, "content");
  const button = firstChild(el, "buttonAttribute");
  const video = firstChild(el, "videoAttrubute");
  const audio = firstChild(el, "audioAttribute");
  const flash = firstChild(el, "flashAttribute");
  const effect = firstChild(el, "effectAttribute");
  const templetValue = firstChild(el, "templetValue");
  const templateRoot = templetValue ? firstChild(templetValue, TEMPLATE_ROOT) : undefined;
  const action = readString(button, "action", "none") as ButtonAction;
  return {
    type: readString(el, "elementType"),
    id: readString(common, "id"),
    name: readString(common, "name"),
    x: readNumber(common, "x", 0),
    y: readNumber(common, "y", 0),
    width: readNumber(common, "width", 100),
    height: readNumber(common, "height", 100),
    rotation: readNumber(common, "rotation", 0),
    opacity: Math.min(1, Math.max(0, readNumber(common, "opacity", 1))),
    text: { ...readTextStyle(textAttr), content: content ? textContent(content) : "" },
    button: {
      action: ["none", "gotoPage", "openUrl", "playSound"].includes(action) ? action : "none",
      page: readString(button, "page"),
      url: readString(button, "url"),
      sound: readString(button, "sound"),
    },
    video: {
      templateType: readString(video, "templateType", "2"),
      templateName: readString(video, "templateName"),
      picture: readString(video, "picture"),
      autoplay: readFlag(video, "autoplay", false),
      loop: readFlag(video, "loop", false),
    },
    audio: {
      autoplay: readFlag(audio, "autoplay", false),
      loop: readFlag(audio, "loop", false),
      showControl: readFlag(audio, "showControl", true),
    },
    flash: { picture: readString(flash, "picture"), loop: readFlag(flash, "loop", true) },
    entrance: {
      kind: readString(effect, "entrance", "none") || "none",
      duration: readNumber(effect, "duration", 0.6),
      delay: readNumber(effect, "delay", 0),
    },
    template: templateRoot ? readTemplate(templateRoot) : null,
    raw: el,
  };
}

function readPage(el: XmlElement, kind: PageKind): Page {
  return {
    kind,
    title: readString(el, "title"),
    leftBg: readString(el, "letfBg"),
    rightBg: readString(el, "rightBg"),
    musicBg: readString(el, "musicBg"),
    bgColor: readString(el, "bgColor", "#ffffff"),
    elements: childElements(el, "element").map(readElement),
    raw: el,
  };
}

/** Reads a description from its root element (any name). The element is migrated in place. */
export function readMagazineElement(root: XmlElement): Magazine {
  const readVersion = migrate(root);
  const cover = firstChild(root, "coverPage");
  const pages = firstChild(root, "pages");
  const back = firstChild(root, "backCover");
  const catalogue = firstChild(root, "catalogue");
  const direction = readString(root, "direction").trim().toLowerCase();
  return {
    readVersion,
    title: readString(root, "title"),
    pageWidth: readNumber(root, "pageWidth", DEFAULT_PAGE_WIDTH),
    pageHeight: readNumber(root, "pageHeight", DEFAULT_PAGE_HEIGHT),
    direction: direction === "rtl" ? "rtl" : "ltr",
    cover: cover ? readPage(cover, "coverPage") : null,
    pages: pages ? childElements(pages, "page").map((p) => readPage(p, "page")) : [],
    backCover: back ? readPage(back, "backCover") : null,
    catalogue: catalogue
      ? childElements(catalogue, "item").map((i) => ({ title: readString(i, "title"), page: readString(i, "page"), raw: i }))
      : [],
    raw: root,
    prolog: [],
    epilog: [],
  };
}

function unreadable(e: unknown): DescriptionError {
  return new DescriptionError(`The magazine description cannot be read: ${e instanceof Error ? e.message : String(e)}`);
}

/** Reads a description text; text that is not a well-formed document throws DescriptionError. */
export function parseMagazine(text: string): Magazine {
  let doc;
  try {
    doc = parseXml(text);
  } catch (e) {
    throw unreadable(e);
  }
  const m = readMagazineElement(doc.root);
  m.prolog = doc.prolog;
  m.epilog = doc.epilog;
  return m;
}

// ---- reading pages on first use ----

/**
 * A description read for showing it: the magazine's settings, covers and contents are read at
 * once, each page of "pages" the first time it is asked for, so that opening a magazine of a
 * thousand pages costs about what opening one of ten does. Its `raw` root holds none of those
 * pages: it is for looking at, not for writing back (the editing movie reads with parseMagazine).
 */
export interface LazyMagazine extends Omit<Magazine, "pages"> {
  /** How many pages "pages" holds (the covers not counted). */
  readonly pageCount: number;
  /** The page at `index` (from 0), read on first use; undefined outside the magazine. */
  page(index: number): Page | undefined;
  /** The page's title, without reading the page. */
  pageTitle(index: number): string;
}

/** Page records a lazy magazine keeps; a page read longer ago is read again when asked for. */
export const KEPT_PAGE_RECORDS = 64;

/** Reads a description text as parseMagazine does, leaving each page to be read on first use. */
export function parseMagazineLazily(text: string, kept = KEPT_PAGE_RECORDS): LazyMagazine {
  // The pages of the first "pages" group (the only one read, as for parseMagazine) are left unread.
  let groups = 0;
  const picks = (path: readonly string[]) => {
    if (path.length === 2 && path[1] === "pages") groups += 1;
    return groups === 1 && path.length === 3 && path[1] === "pages" && path[2] === "page";
  };
  let parsed;
  try {
    parsed = parseXmlDeferring(text, { depth: 3, picks });
  } catch (e) {
    throw unreadable(e);
  }
  const { pages: _none, ...head } = readMagazineElement(parsed.doc.root);
  const nodes: DeferredElement[] = parsed.deferred;
  const records = new Map<number, Page>();
  return {
    ...head,
    prolog: parsed.doc.prolog,
    epilog: parsed.doc.epilog,
    pageCount: nodes.length,
    page(index) {
      const node = Number.isInteger(index) ? nodes[index] : undefined;
      if (!node) return undefined;
      let page = records.get(index);
      if (page) {
        // Most recently used last: the oldest record is the first to go.
        records.delete(index);
      } else {
        const el = node.read();
        migrateElement(el, head.readVersion);
        page = readPage(el, "page");
      }
      records.set(index, page);
      if (records.size > kept) records.delete(records.keys().next().value as number);
      return page;
    },
    pageTitle: (index) => (Number.isInteger(index) ? nodes[index]?.attr("title") ?? "" : ""),
  };
}

// ---- writing ----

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
  for (const [name, value] of [["letfBg", p.leftBg], ["rightBg", p.rightBg], ["musicBg", p.musicBg]] as const) {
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

// ---- making ----

let counter = 0;
/** A new element id, unique within this movie's life and unlikely to meet one of another run. */
export function newId(prefix = "e"): string {
  counter += 1;
  return `${prefix}${Date.now().toString(36)}${counter.toString(36)}`;
}

export function newPage(kind: PageKind = "page"): Page {
  return readPage(element(kind === "page" ? "page" : kind, { letfBg: "", rightBg: "", musicBg: "" }), kind);
}

export function newMagazine(pageCount = 0): Magazine {
  const m = readMagazineElement(element(ROOT_NAME, { version: String(FORMAT_VERSION) }));
  m.cover = newPage("coverPage");
  m.pages = Array.from({ length: pageCount }, () => newPage("page"));
  m.backCover = newPage("backCover");
  return m;
}

export function newElement(type: string, box: { x: number; y: number; width: number; height: number }, name = ""): PageElement {
  const e = readElement(element("element", { elementType: type }, [element("commonAttribute")]));
  return { ...e, id: newId(), name, ...box };
}

// ---- looking up ----

/** The page a reference names, or undefined. */
export function pageByRef(m: Magazine, ref: PageRef): Page | undefined {
  if (ref === "coverPage") return m.cover ?? undefined;
  if (ref === "backCover") return m.backCover ?? undefined;
  if (!/^\d+$/.test(ref.trim())) return undefined;
  return m.pages[Number(ref.trim())];
}

/** Every page in reading order: cover, pages, back cover. */
export function allPages(m: Magazine): Page[] {
  return [...(m.cover ? [m.cover] : []), ...m.pages, ...(m.backCover ? [m.backCover] : [])];
}

/** The library-relative files the description names, as the maker collects them for publishing. */
export function referencedFiles(m: Magazine): string[] {
  const files: string[] = [];
  for (const p of allPages(m)) {
    files.push(p.leftBg, p.rightBg, p.musicBg);
    for (const e of p.elements) {
      if (e.type !== "text") files.push(e.name);
      if (e.type === "video" && e.video.templateType !== "2") files.push(e.video.templateName);
      if (e.type === "pageTemplet" && e.template) {
        for (const s of e.template.slots) if (s.kind === 1) files.push(s.picture.picPath);
      }
    }
  }
  return files.filter((f) => f !== "");
}

// ---- page templates on pages ----

/** A page-template element covering the whole page, holding the template data. */
export function newTemplateElement(m: Magazine, file: string, template: TemplateData): PageElement {
  const e = newElement("pageTemplet", { x: 0, y: 0, width: m.pageWidth, height: m.pageHeight }, file);
  return { ...e, template };
}

/**
 * Puts the template editor's finished data (the maker's "onAddTempletData" value) into a
 * page-template element. Data that cannot be read changes nothing and returns false.
 */
export function applyTemplateResult(e: PageElement, data: string): boolean {
  let root: XmlElement;
  try {
    root = parseXml(data).root;
  } catch {
    return false;
  }
  if (!firstChild(root, "elements")) return false;
  // The template group is always written under the name the maker looks for.
  e.template = readTemplate(root.name === TEMPLATE_ROOT ? root : { ...root, name: TEMPLATE_ROOT });
  return true;
}

/** The template data to send with "onEditPageTemplet" for a page-template element. */
export function templateDataOf(e: PageElement): string {
  return e.template ? serializeXml({ prolog: [], root: writeTemplate(e.template), epilog: [] }) : "";
}

/**
 * The "message" the editing movie raises to have a page-template element edited in the maker's
 * template editor: the template file, the page's background picture, and the element's data.
 */
export function editTemplateMessage(e: PageElement, pagePicture = ""): string {
  return buildCommandMessage(
    CommandName.onEditPageTemplet,
    [
      { name: Param.picturePath, value: pagePicture },
      { name: Param.flashPath, value: e.name },
    ],
    templateDataOf(e),
  );
}
