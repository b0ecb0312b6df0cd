// Reading a description text into the records the movies work on.
import { DescriptionAttribute, DescriptionElement } from "@generated/protocol";
import { readFlag, readNumber, readString } from "../fields";
import { readTextStyle } from "../style";
import { readTemplate, TEMPLATE_ROOT } from "../templet";
import { childElements, firstChild, parseXml, textContent } from "../xml";
import type { XmlElement } from "../xml";
import { migrate } from "../migrations";
import { DEFAULT_PAGE_HEIGHT, DEFAULT_PAGE_WIDTH, DescriptionError } from "./types";
import type { ButtonAction, Magazine, Page, PageElement, PageKind } from "./types";

export function readElement(el: XmlElement): PageElement {
  const common = firstChild(el, DescriptionElement.commonAttribute);
  const textAttr = firstChild(el, DescriptionElement.textAttribute);
  const content = firstChild(el, DescriptionElement.content);
  const button = firstChild(el, DescriptionElement.buttonAttribute);
  const video = firstChild(el, DescriptionElement.videoAttribute);
  const audio = firstChild(el, "audioAttribute");
  const flash = firstChild(el, "flashAttribute");
  const effect = firstChild(el, "effectAttribute");
  const templetValue = firstChild(el, DescriptionElement.templateValue);
  const templateRoot = templetValue ? firstChild(templetValue, TEMPLATE_ROOT) : undefined;
  const action = readString(button, DescriptionAttribute.action, "none") as ButtonAction;
  return {
    type: readString(el, DescriptionAttribute.elementType),
    id: readString(common, DescriptionAttribute.id),
    name: readString(common, DescriptionAttribute.name),
    x: readNumber(common, DescriptionAttribute.x, 0),
    y: readNumber(common, DescriptionAttribute.y, 0),
    width: readNumber(common, DescriptionAttribute.width, 100),
    height: readNumber(common, DescriptionAttribute.height, 100),
    rotation: readNumber(common, "rotation", 0),
    opacity: Math.min(1, Math.max(0, readNumber(common, DescriptionAttribute.opacity, 1))),
    text: { ...readTextStyle(textAttr), content: content ? textContent(content) : "" },
    button: {
      action: ["none", "gotoPage", "openUrl", "playSound"].includes(action) ? action : "none",
      page: readString(button, DescriptionAttribute.page),
      url: readString(button, DescriptionAttribute.url),
      sound: readString(button, DescriptionAttribute.sound),
    },
    video: {
      templateType: readString(video, DescriptionAttribute.templateType, "2"),
      templateName: readString(video, DescriptionAttribute.templateName),
      picture: readString(video, DescriptionAttribute.picture),
      autoplay: readFlag(video, "autoplay", false),
      loop: readFlag(video, "loop", false),
    },
    audio: {
      autoplay: readFlag(audio, "autoplay", false),
      loop: readFlag(audio, "loop", false),
      showControl: readFlag(audio, "showControl", true),
    },
    flash: { picture: readString(flash, DescriptionAttribute.picture), loop: readFlag(flash, "loop", true) },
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
    title: readString(el, DescriptionAttribute.title),
    leftBg: readString(el, DescriptionAttribute.leftBackground),
    rightBg: readString(el, DescriptionAttribute.rightBackground),
    musicBg: readString(el, DescriptionAttribute.music),
    bgColor: readString(el, DescriptionAttribute.bgColor, "#ffffff"),
    elements: childElements(el, DescriptionElement.element).map(readElement),
    raw: el,
  };
}

/** Reads a description from its root element (any name). The element is migrated in place. */
export function readMagazineElement(root: XmlElement): Magazine {
  const readVersion = migrate(root);
  const cover = firstChild(root, DescriptionElement.coverPage);
  const pages = firstChild(root, DescriptionElement.pages);
  const back = firstChild(root, DescriptionElement.backCover);
  const catalogue = firstChild(root, DescriptionElement.catalogue);
  const direction = readString(root, DescriptionAttribute.direction).trim().toLowerCase();
  return {
    readVersion,
    title: readString(root, DescriptionAttribute.title),
    pageWidth: readNumber(root, DescriptionAttribute.pageWidth, DEFAULT_PAGE_WIDTH),
    pageHeight: readNumber(root, DescriptionAttribute.pageHeight, DEFAULT_PAGE_HEIGHT),
    direction: direction === "rtl" ? "rtl" : "ltr",
    cover: cover ? readPage(cover, DescriptionElement.coverPage) : null,
    pages: pages ? childElements(pages, DescriptionElement.page).map((p) => readPage(p, DescriptionElement.page)) : [],
    backCover: back ? readPage(back, DescriptionElement.backCover) : null,
    catalogue: catalogue
      ? childElements(catalogue, DescriptionElement.item).map((i) => ({
          title: readString(i, DescriptionAttribute.title),
          page: readString(i, DescriptionAttribute.page),
          raw: i,
        }))
      : [],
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
