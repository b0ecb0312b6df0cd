// New magazines, pages and elements, read from the smallest description of each.
import { DescriptionAttribute, DescriptionElement } from "@generated/protocol";
import { element } from "../xml";
import { readElement, readMagazineElement, readPage } from "./read";
import { FORMAT_VERSION, ROOT_NAME } from "./types";
import type { Magazine, Page, PageElement, PageKind } from "./types";

let counter = 0;
/** A new element id, unique within this movie's life and unlikely to meet one of another run. */
export function newId(prefix = "e"): string {
  counter += 1;
  return `${prefix}${Date.now().toString(36)}${counter.toString(36)}`;
}

export function newPage(kind: PageKind = DescriptionElement.page): Page {
  return readPage(
    element(kind === DescriptionElement.page ? DescriptionElement.page : kind, {
      [DescriptionAttribute.leftBackground]: "",
      [DescriptionAttribute.rightBackground]: "",
      [DescriptionAttribute.music]: "",
    }),
    kind,
  );
}

export function newMagazine(pageCount = 0): Magazine {
  const m = readMagazineElement(element(ROOT_NAME, { [DescriptionAttribute.version]: String(FORMAT_VERSION) }));
  m.cover = newPage(DescriptionElement.coverPage);
  m.pages = Array.from({ length: pageCount }, () => newPage(DescriptionElement.page));
  m.backCover = newPage(DescriptionElement.backCover);
  return m;
}

export function newElement(type: string, box: { x: number; y: number; width: number; height: number }, name = ""): PageElement {
  const e = readElement(element(DescriptionElement.element, { [DescriptionAttribute.elementType]: type }, [element(DescriptionElement.commonAttribute)]));
  return { ...e, id: newId(), name, ...box };
}
