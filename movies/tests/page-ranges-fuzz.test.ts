// The editing movie's page scan over many generated descriptions (seeded, so a failure repeats):
// any characters in values, texts, comments and sections, any mix of groups, pages and other
// elements, written by the movies' writer, with ">" left raw as older tools wrote it, and then cut
// and scrambled at random. Wherever the
// movies' parser reads the text, the scan finds the pages it finds under the root's first "pages",
// with the same attributes; on any text the scan stays within it and keeps its pages in order.
import { test } from "node:test";
import assert from "node:assert/strict";
import { DOMParser } from "@xmldom/xmldom";
import { pageSourceRanges } from "../src/shared/pageSources";
import { childElements, firstChild, parseXml, serializeXml } from "../src/shared/xml";
import type { XmlElement, XmlNode } from "../src/shared/xml";

const RUNS = 3000;

function random(seed: number): () => number {
  let s = seed >>> 0;
  return () => {
    s = (s + 0x6d2b79f5) >>> 0;
    let t = s;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const PIECES = ["<", ">", "&", '"', "'", "/", "-", "]", "?", "!", "\n", "\t", " ", "page", "pages", "a", "é", "页", "\u{1F4D6}"];
const NAMES = ["pages", "page", "element", "coverPage", "m", "x"];

function run(next: () => number) {
  const pick = <T>(items: readonly T[]): T => items[Math.floor(next() * items.length)]!;
  const text = (n = 6) => Array.from({ length: Math.floor(next() * n) }, () => pick(PIECES)).join("");
  const node = (depth: number): XmlNode => {
    const k = next();
    if (depth > 4 || k < 0.15) return { kind: "text", text: text() };
    if (k < 0.22) return { kind: "comment", text: text().replaceAll("-", "") };
    if (k < 0.28) return { kind: "cdata", text: text().replaceAll("]", "") };
    if (k < 0.32) return { kind: "instruction", target: "kovi", data: text().replaceAll("?", "") };
    return element(depth);
  };
  const element = (depth: number): XmlElement => ({
    kind: "element",
    name: pick(NAMES),
    attributes: Array.from({ length: Math.floor(next() * 3) }, (_, i) => ({ name: `a${i}`, value: text() })),
    children: Array.from({ length: Math.floor(next() * (depth > 3 ? 1 : 4)) }, () => node(depth + 1)),
  });
  return { pick, text, element };
}

function attributesOf(el: XmlElement): string[] {
  return el.attributes.map((a) => `${a.name}=${a.value}`);
}

function checkShape(text: string): ReturnType<typeof pageSourceRanges> {
  const ranges = pageSourceRanges(text);
  let after = 0;
  for (const r of ranges ?? []) {
    assert.ok(r.from >= after && r.to > r.from && r.to <= text.length, `a page out of order or bounds in ${JSON.stringify(text)}`);
    assert.ok(text.startsWith("<page", r.from) && text[r.to - 1] === ">" && text[r.from + r.startTagEnd - 1] === ">");
    after = r.to;
  }
  return ranges;
}

// Under node the movies' parser lets pass what the parser only warns of (an unquoted value, say);
// a browser's refuses it. Only texts read without any complaint are compared.
function wellFormed(text: string): boolean {
  let complaint = false;
  try {
    new DOMParser({ onError: () => (complaint = true) }).parseFromString(text, "text/xml");
  } catch {
    return false;
  }
  return !complaint && !/<!DOCTYPE/i.test(text);
}

function checkAgainstParser(text: string): boolean {
  if (!wellFormed(text)) return false;
  const root: XmlElement = parseXml(text).root;
  const ranges = checkShape(text);
  const group = firstChild(root, "pages");
  const pages = group ? childElements(group, "page") : [];
  assert.ok(ranges, `no pages scanned in ${JSON.stringify(text)}`);
  assert.deepEqual(
    ranges.map((r) => attributesOf(parseXml(text.slice(r.from, r.to)).root)),
    pages.map(attributesOf),
    `the scan and the parser differ on ${JSON.stringify(text)}`,
  );
  return true;
}

test("the page scan finds the parser's pages in generated descriptions", () => {
  let compared = 0;
  for (let seed = 1; seed <= RUNS; seed += 1) {
    const next = random(seed);
    const { element, pick } = run(next);
    const root = element(0);
    root.children.push(...Array.from({ length: 1 + Math.floor(next() * 3) }, () => ({ ...element(1), name: pick(["pages", "page"]) })));
    const written = serializeXml({ prolog: [], root, epilog: [] });
    assert.ok(checkAgainstParser(written), `the writer wrote what the parser cannot read: ${JSON.stringify(written)}`);
    // As an older tool wrote it: ">" left raw in values and texts, which XML allows.
    if (checkAgainstParser(written.replaceAll("&gt;", ">"))) compared += 1;
  }
  assert.ok(compared > RUNS / 2, `only ${compared} texts with a raw ">" could be read`);
});

test("the page scan stays sound on cut and scrambled descriptions", () => {
  let parsed = 0;
  for (let seed = 1; seed <= RUNS; seed += 1) {
    const next = random(seed * 7919);
    const { element, text } = run(next);
    let written = serializeXml({ prolog: [], root: element(0), epilog: [] });
    for (let edits = Math.floor(next() * 4); edits > 0; edits -= 1) {
      const at = Math.floor(next() * (written.length + 1));
      const cut = Math.floor(next() * 3);
      written = written.slice(0, at) + text(3) + written.slice(at + cut);
    }
    checkShape(written);
    if (checkAgainstParser(written)) parsed += 1;
  }
  // Some scrambled texts still read: the comparison above has met them.
  assert.ok(parsed > RUNS / 20, `only ${parsed} scrambled texts could be read`);
});
