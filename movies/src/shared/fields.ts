// Typed reads and carry-through writes of attributes and child elements. A writer changes only
// what its record knows: other attributes keep their place and text, other children stay where
// they were, and a value that reads the same as the stored text leaves the stored text alone.
import { attr, element } from "./xml";
import type { XmlElement, XmlNode } from "./xml";

export function readString(el: XmlElement | undefined, name: string, fallback = ""): string {
  return (el && attr(el, name)) ?? fallback;
}

export function readNumber(el: XmlElement | undefined, name: string, fallback: number): number {
  const text = el ? attr(el, name) : undefined;
  if (text === undefined || text.trim() === "") return fallback;
  const n = Number(text.trim());
  return Number.isFinite(n) ? n : fallback;
}

export function readFlag(el: XmlElement | undefined, name: string, fallback: boolean): boolean {
  const text = el ? attr(el, name)?.trim().toLowerCase() : undefined;
  if (text === undefined || text === "") return fallback;
  return !(text === "0" || text === "false" || text === "no");
}

/** A shallow copy of an element whose attribute list and child list may be changed freely. */
export function copyForWrite(el: XmlElement): XmlElement {
  return { kind: "element", name: el.name, attributes: el.attributes.map((a) => ({ ...a })), children: el.children.slice() };
}

function put(el: XmlElement, name: string, text: string, isDefault: boolean): void {
  const found = el.attributes.find((a) => a.name === name);
  if (found) found.value = text;
  else if (!isDefault) el.attributes.push({ name, value: text });
}

/** Writes a string: kept when absent and equal to the default. */
export function writeString(el: XmlElement, name: string, value: string, fallback = ""): void {
  put(el, name, value, value === fallback);
}

export function formatNumber(n: number): string {
  if (!Number.isFinite(n)) return "0";
  const rounded = Math.round(n * 1000) / 1000;
  return String(Object.is(rounded, -0) ? 0 : rounded);
}

/** Whether the stored text reads as value; a text that is no number reads as readsAs. */
function storedReadsAs(el: XmlElement, name: string, value: number, readsAs: number): boolean {
  const stored = attr(el, name);
  if (stored === undefined) return false;
  const text = stored.trim();
  const number = Number(text);
  return (text !== "" && Number.isFinite(number) ? number : readsAs) === value;
}

/**
 * Writes a number; a stored text that reads as the same number stays as it was. A text that is no
 * number reads as the default, so it stays too until the value is changed.
 */
export function writeNumber(el: XmlElement, name: string, value: number, fallback: number): void {
  if (storedReadsAs(el, name, value, fallback)) return;
  put(el, name, formatNumber(value), value === fallback);
}

export function writeFlag(el: XmlElement, name: string, value: boolean, fallback: boolean): void {
  const stored = attr(el, name);
  if (stored !== undefined && readFlag(el, name, !value) === value) return;
  put(el, name, value ? "1" : "0", value === fallback);
}

/**
 * Puts the given elements in place of the parent's children of that name, one for one: the i-th
 * new one takes the place of the i-th old one, further new ones follow the last old one (or end the
 * parent when there was none), old ones left over are dropped. Other children stay where they are.
 */
export function replaceChildren(parent: XmlElement, name: string, next: XmlElement[]): void {
  const out: XmlNode[] = [];
  let lastOld = -1;
  parent.children.forEach((c, i) => {
    if (c.kind === "element" && c.name === name) lastOld = i;
  });
  let k = 0;
  parent.children.forEach((c, i) => {
    if (c.kind === "element" && c.name === name) {
      if (k < next.length) out.push(next[k++]);
      if (i === lastOld) while (k < next.length) out.push(next[k++]);
    } else {
      out.push(c);
    }
  });
  while (k < next.length) out.push(next[k++]);
  parent.children = out;
}

/** The parent's first child of that name, copied for writing and put back in its place; made when missing. */
export function writableChild(parent: XmlElement, name: string): XmlElement {
  const i = parent.children.findIndex((c) => c.kind === "element" && c.name === name);
  if (i < 0) {
    const made = element(name);
    parent.children.push(made);
    return made;
  }
  const copy = copyForWrite(parent.children[i] as XmlElement);
  parent.children[i] = copy;
  return copy;
}

/** Replaces the element's character content (text and CDATA children) by one text, other children kept. */
export function writeText(el: XmlElement, text: string): void {
  const current = el.children
    .filter((c) => c.kind === "text" || c.kind === "cdata")
    .map((c) => (c as { text: string }).text)
    .join("");
  if (current === text) return;
  const others = el.children.filter((c) => c.kind !== "text" && c.kind !== "cdata");
  el.children = text ? [{ kind: "text", text }, ...others] : others;
}

/** Writes a string that the shape always carries, even when empty. */
export function writeRequiredString(el: XmlElement, name: string, value: string): void {
  put(el, name, value, false);
}

/** Writes a number that the shape always carries. */
/** A number always written; readsAs is what a stored text that is no number was read as. */
export function writeRequiredNumber(el: XmlElement, name: string, value: number, readsAs = Number.NaN): void {
  if (storedReadsAs(el, name, value, readsAs)) return;
  put(el, name, formatNumber(value), false);
}

/**
 * Writes into the parent's first child of that name (copied for writing, in its place). A child
 * that did not exist is added only when the writer gave it something, so reading and writing a
 * record adds no empty groups.
 */
export function withChild(parent: XmlElement, name: string, fill: (child: XmlElement) => void): void {
  const i = parent.children.findIndex((c) => c.kind === "element" && c.name === name);
  if (i >= 0) {
    const copy = copyForWrite(parent.children[i] as XmlElement);
    fill(copy);
    parent.children[i] = copy;
    return;
  }
  const made = element(name);
  fill(made);
  if (made.attributes.length || made.children.length) parent.children.push(made);
}
