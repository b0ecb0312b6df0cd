// The texts the movie hands to the maker: the whole description, or one page's.
//
// Page records are immutable, so the text of a page is written once and kept until the page
// changes: saving a 300-page magazine after a few edits writes only the pages that changed. The
// magazine is written with a small stand-in for each kept page, whose text then takes its place.

import { DescriptionElement } from "@generated/protocol";
import { FORMAT_VERSION, parseMagazine, serializeMagazine, writePage } from "../shared/description";
import type { Page } from "../shared/description";
import { pageSourceTexts } from "../shared/pageSources";
import { pageWritesAsRead } from "../shared/writtenAsRead";
import { element, escapedAsWritten, serializeNode } from "../shared/xml";
import { fromMagazine, toMagazine } from "./model";
import type { Doc, PageRecord, PageRef } from "./model";

const pageTexts = new WeakMap<PageRecord, string>();

// An attribute name no description uses, so a stand-in cannot be mistaken for real content.
const SLOT = `kovi-slot-${Math.random().toString(36).slice(2, 10)}`;
const STAND_IN = new RegExp(`<page ${SLOT}="(\\d+)"[^>]*/>`, "g");

function asPage(p: PageRecord): Page {
  return { ...p, elements: p.elements.slice() } as Page;
}

// The text each page record of an opened description was read from; a record made by a change is
// another record and has none.
const readTexts = new WeakMap<PageRecord, string>();

function pageText(p: PageRecord): string {
  let text = pageTexts.get(p);
  if (text === undefined) {
    const read = readTexts.get(p);
    // A page read from a text that another writer left unescaped is written anew, escaped.
    text = read !== undefined && pageWritesAsRead(p.raw) && escapedAsWritten(read) ? read : serializeNode(writePage(asPage(p)));
    pageTexts.set(p, text);
    readTexts.delete(p);
  }
  return text;
}

/**
 * Reads a description for editing. Each page keeps the text it was read from: until it changes,
 * a page that writing would give back as it was read is written as that text, so that saving right
 * after opening a long magazine writes only the pages that need it. A description written by an
 * earlier version was brought up to date as it was read: its pages are all written anew.
 */
export function openDescription(text: string): Doc {
  const m = parseMagazine(text);
  const d = fromMagazine(m);
  const sources = m.readVersion >= FORMAT_VERSION ? pageSourceTexts(text) : undefined;
  if (sources && sources.length === d.pages.length) {
    d.pages.forEach((p, i) => readTexts.set(p, sources[i]!));
  }
  return d;
}

/**
 * Writes the texts of pages not yet kept, a few at a time while the movie is idle, so that the first
 * save after opening a long magazine is as quick as the later ones. Stops when another magazine
 * took the place of `d` (opened or new: its cover is another record).
 */
export function keepPageTextsWhenIdle(d: Doc, current: () => Doc, schedule: (f: () => void) => void, sliceMs = 8): void {
  let next = 0;
  const step = () => {
    const now = current();
    if (now.cover.key !== d.cover.key) return;
    const until = performance.now() + sliceMs;
    while (next < now.pages.length && performance.now() < until) pageText(now.pages[next++]!);
    if (next < now.pages.length) schedule(step);
  };
  schedule(step);
}

export function describeMagazine(d: Doc): string {
  const m = toMagazine(d);
  const standIns = d.pages.map((_, i) => ({ ...m.pages[i]!, elements: [], raw: element(DescriptionElement.page, { [SLOT]: String(i) }) }));
  return serializeMagazine({ ...m, pages: standIns }).replace(STAND_IN, (_all, i: string) => pageText(d.pages[Number(i)]!));
}

/**
 * The description of one page, for the page preview: the magazine's root with its attributes and
 * other children, holding only that page in its own group (the cover as "coverPage", the back
 * cover as "backCover", a numbered page as the one "page" of "pages").
 */
export function describePage(d: Doc, ref: PageRef): string {
  const m = toMagazine(d);
  const only = {
    ...m,
    cover: ref === DescriptionElement.coverPage ? m.cover : null,
    backCover: ref === DescriptionElement.backCover ? m.backCover : null,
    pages: typeof ref === "number" && m.pages[ref] ? [m.pages[ref]!] : [],
    catalogue: [],
  };
  return serializeMagazine(only);
}
