// Reading a description text into the records the movies work on.
import { readFlag, readNumber, readString } from "../fields";
import { readTextStyle } from "../style";
import { readTemplate, TEMPLATE_ROOT } from "../templet";
import { childElements, firstChild, parseXml, textContent } from "../xml";
import type { XmlElement } from "../xml";
import { migrate } from "../migrations";
import { DEFAULT_PAGE_HEIGHT, DEFAULT_PAGE_WIDTH, DescriptionError } from "./types";
import type { ButtonAction, Magazine, Page, PageElement, PageKind } from "./types";

export function readElement(el: XmlElement): PageElement {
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

export function readPage(el: XmlElement, kind: PageKind): Page {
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
    catalogue: catalogue ? childElements(catalogue, "item").map((i) => ({ title: readString(i, "title"), page: readString(i, "page"), raw: i })) : [],
    raw: root,
    prolog: [],
    epilog: [],
  };
}

export function unreadable(e: unknown): DescriptionError {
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
