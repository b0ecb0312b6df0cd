// A lossless XML tree of plain records: what a document holds (elements, attributes in their order,
// text, CDATA sections, comments, processing instructions) survives a read and a write, and a tree
// can be copied with structuredClone or compared with deepEqual.
import { DOMParser } from "@xmldom/xmldom";

export interface XmlAttribute {
  name: string;
  value: string;
}

export interface XmlElement {
  kind: "element";
  name: string;
  attributes: XmlAttribute[];
  children: XmlNode[];
}

export interface XmlText {
  kind: "text";
  text: string;
}

export interface XmlCData {
  kind: "cdata";
  text: string;
}

export interface XmlComment {
  kind: "comment";
  text: string;
}

export interface XmlInstruction {
  kind: "instruction";
  target: string;
  data: string;
}

export type XmlNode = XmlElement | XmlText | XmlCData | XmlComment | XmlInstruction;

/** A whole document: what stands before the root element (declaration, comments), the root, what follows. */
export interface XmlDocument {
  prolog: XmlNode[];
  root: XmlElement;
  epilog: XmlNode[];
}

export class XmlParseError extends Error {
  override name = "XmlParseError";
}

// DOM node types, as numbers so the module needs no DOM typings at run time.
const ELEMENT = 1;
const TEXT = 3;
const CDATA = 4;
const INSTRUCTION = 7;
const COMMENT = 8;

interface DomLike {
  nodeType: number;
  nodeName: string;
  nodeValue: string | null;
  firstChild: DomLike | null;
  nextSibling: DomLike | null;
  attributes?: { length: number; item(i: number): { name: string; value: string } | null };
  target?: string;
  data?: string;
}

// An element with its attributes and no children yet.
function shell(node: DomLike): XmlElement {
  const attributes: XmlAttribute[] = [];
  const list = node.attributes;
  for (let i = 0; list && i < list.length; i++) {
    const a = list.item(i);
    if (a) attributes.push({ name: a.name, value: a.value });
  }
  return { kind: "element", name: node.nodeName, attributes, children: [] };
}

function convert(node: DomLike): XmlNode | null {
  switch (node.nodeType) {
    case ELEMENT: {
      const el = shell(node);
      for (let c = node.firstChild; c; c = c.nextSibling) {
        const converted = convert(c);
        if (converted) el.children.push(converted);
      }
      return el;
    }
    case TEXT:
      return { kind: "text", text: node.nodeValue ?? "" };
    case CDATA:
      return { kind: "cdata", text: node.nodeValue ?? "" };
    case COMMENT:
      return { kind: "comment", text: node.nodeValue ?? "" };
    case INSTRUCTION:
      return { kind: "instruction", target: node.target ?? node.nodeName, data: node.data ?? node.nodeValue ?? "" };
    default:
      return null;
  }
}

interface NativeParser {
  parseFromString(
    text: string,
    type: string,
  ): DomLike & { getElementsByTagNameNS(ns: string, name: string): { length: number; item(i: number): DomLike | null } };
}

// In a browser the engine's own parser reads the document (many times faster on a large
// magazine); elsewhere (Node tests, tools) the same DOM interface comes from xmldom.
function parseWithEngine(text: string): DomLike {
  const Native = (globalThis as { DOMParser?: new () => NativeParser }).DOMParser;
  if (Native && Native !== (DOMParser as unknown)) {
    const dom = new Native().parseFromString(text, "application/xml");
    const error = dom.getElementsByTagNameNS("http://www.w3.org/1999/xhtml", "parsererror");
    if (error.length > 0) {
      const reason = error.item(0);
      throw new XmlParseError((reason && textOf(reason)) || "the text is not well-formed XML");
    }
    return dom;
  }
  let failure: string | null = null;
  const parser = new DOMParser({
    onError: (level: string, message: string) => {
      if (level !== "warning" && failure === null) failure = message;
    },
  });
  let dom: DomLike;
  try {
    dom = parser.parseFromString(text, "text/xml") as unknown as DomLike;
  } catch (e) {
    throw new XmlParseError(failure ?? (e instanceof Error ? e.message : String(e)));
  }
  if (failure !== null) throw new XmlParseError(failure);
  return dom;
}

function textOf(node: DomLike): string {
  let out = node.nodeType === TEXT ? (node.nodeValue ?? "") : "";
  for (let c = node.firstChild; c; c = c.nextSibling) out += textOf(c);
  return out.trim();
}

/**
 * An element the reader left as the parser's node: its attributes can be looked at, and it becomes
 * a plain record only when asked (each call converts it afresh).
 */
export interface DeferredElement {
  readonly name: string;
  attr(name: string): string | undefined;
  read(): XmlElement;
}

function deferred(node: DomLike): DeferredElement {
  return {
    name: node.nodeName,
    attr(name) {
      const list = node.attributes;
      for (let i = 0; list && i < list.length; i++) {
        const a = list.item(i);
        if (a && a.name === name) return a.value;
      }
      return undefined;
    },
    read: () => convert(node) as XmlElement,
  };
}

/**
 * Which elements a reading leaves as parser nodes: those whose path of names from the root
 * (root first) `picks`, never deeper than `depth` names. `picks` is asked about every element down
 * to that depth, in document order.
 */
export interface DeferRule {
  depth: number;
  picks(path: readonly string[]): boolean;
}

// Converts the elements near the root, leaving out (and handing to `out`) those `defer` picks by
// their path of names from the root. Below an element that cannot hold a picked one, the plain
// conversion takes over.
function convertDeferring(node: DomLike, path: string[], defer: DeferRule, out: DeferredElement[]): XmlNode | null {
  if (node.nodeType !== ELEMENT) return convert(node);
  const here = [...path, node.nodeName];
  if (defer.picks(here)) {
    out.push(deferred(node));
    return null;
  }
  if (here.length >= defer.depth) return convert(node);
  const converted = shell(node);
  for (let c = node.firstChild; c; c = c.nextSibling) {
    const child = convertDeferring(c, here, defer, out);
    if (child) converted.children.push(child);
  }
  return converted;
}

/** Reads a document. Text that is not well-formed XML throws XmlParseError with the parser's reason. */
export function parseXml(text: string): XmlDocument {
  return parseXmlDeferring(text).doc;
}

/**
 * Reads a document, leaving the elements the rule picks out of the tree: they come back in
 * document order as deferred elements, read into records only when someone asks. A large document
 * whose parts are needed one at a time is then not turned into records all at once.
 */
export function parseXmlDeferring(text: string, defer?: DeferRule): { doc: XmlDocument; deferred: DeferredElement[] } {
  const dom = parseWithEngine(text);
  const doc: Partial<XmlDocument> = { prolog: [], epilog: [] };
  const out: DeferredElement[] = [];
  for (let n = dom.firstChild; n; n = n.nextSibling) {
    const converted = defer ? convertDeferring(n, [], defer, out) : convert(n);
    if (!converted) continue;
    if (converted.kind === "element") doc.root = converted;
    else (doc.root ? doc.epilog! : doc.prolog!).push(converted);
  }
  if (!doc.root) throw new XmlParseError("the text holds no root element");
  // Browsers keep the XML declaration out of the tree; it is put back as it was written.
  const declaration = /^\s*<\?xml\s+([^?]*?)\s*\?>/.exec(text);
  if (declaration && !doc.prolog!.some((n) => n.kind === "instruction" && n.target === "xml")) {
    doc.prolog!.unshift({ kind: "instruction", target: "xml", data: declaration[1] });
  }
  return { doc: doc as XmlDocument, deferred: out };
}

const TEXT_SPECIALS = /[&<>]/;
const ATTRIBUTE_SPECIALS = /[&<>"\t\n\r]/;
const ENTITIES: Record<string, string> = { "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;", "\t": "&#9;", "\n": "&#10;", "\r": "&#13;" };

export function escapeText(text: string): string {
  return TEXT_SPECIALS.test(text) ? text.replace(/[&<>]/g, (c) => ENTITIES[c]) : text;
}

/** Escapes a value for a double-quoted attribute; tabs and line breaks survive the reader's normalisation. */
export function escapeAttribute(value: string): string {
  return ATTRIBUTE_SPECIALS.test(value) ? value.replace(/[&<>"\t\n\r]/g, (c) => ENTITIES[c]) : value;
}

// A tag's text after its "<", to its ">": a quoted value may hold anything but its own quote.
const TAG_TO_END = /(?:[^>"']|"[^"]*"|'[^']*')*>/y;

/**
 * True when a text read from a document holds no "<" or ">" that escapeText or escapeAttribute
 * would have escaped, so that a reader taking the first ">" after a tag's name for its end reads
 * the text as the parser did. Comments, CDATA sections and processing instructions hold what they
 * like; a document type counts as not escaped.
 */
export function escapedAsWritten(text: string): boolean {
  let i = 0;
  for (;;) {
    const lt = text.indexOf("<", i);
    const gt = text.indexOf(">", i);
    if (gt >= 0 && (lt < 0 || gt < lt)) return false;
    if (lt < 0) return true;
    const end = text.startsWith("<!--", lt) ? "-->" : text.startsWith("<![CDATA[", lt) ? "]]>" : text.startsWith("<?", lt) ? "?>" : "";
    if (end) {
      const at = text.indexOf(end, lt + 2);
      if (at < 0) return false;
      i = at + end.length;
      continue;
    }
    TAG_TO_END.lastIndex = lt + 1;
    if (text.startsWith("<!", lt) || !TAG_TO_END.test(text) || /[<>]/.test(text.slice(lt + 1, TAG_TO_END.lastIndex - 1))) return false;
    i = TAG_TO_END.lastIndex;
  }
}

export function serializeNode(node: XmlNode): string {
  switch (node.kind) {
    case "element": {
      let out = "<" + node.name;
      for (const a of node.attributes) out += ` ${a.name}="${escapeAttribute(a.value)}"`;
      if (node.children.length === 0) return out + "/>";
      out += ">";
      for (const c of node.children) out += serializeNode(c);
      return out + `</${node.name}>`;
    }
    case "text":
      return escapeText(node.text);
    case "cdata":
      // A CDATA section cannot hold "]]>": split it across two sections.
      return "<![CDATA[" + node.text.replace(/]]>/g, "]]]]><![CDATA[>") + "]]>";
    case "comment":
      // A reader that seeks the end "-->" from the "<" on would end "<!-->" and "<!--->" at once.
      return `<!--${/^-?>/.test(node.text) ? " " : ""}${node.text}-->`;
    case "instruction":
      return node.data ? `<?${node.target} ${node.data}?>` : `<?${node.target}?>`;
  }
}

export function serializeXml(doc: XmlDocument): string {
  return [...doc.prolog, doc.root, ...doc.epilog].map(serializeNode).join("");
}

// Small helpers on elements, used by every reader and writer of the movies.

export function element(name: string, attributes: Record<string, string> = {}, children: XmlNode[] = []): XmlElement {
  return {
    kind: "element",
    name,
    attributes: Object.entries(attributes).map(([n, v]) => ({ name: n, value: v })),
    children,
  };
}

/** The attribute's value, or undefined when the element does not carry it. */
export function attr(el: XmlElement, name: string): string | undefined {
  return el.attributes.find((a) => a.name === name)?.value;
}

/** Sets an attribute in place (keeping its position), or appends it. */
export function setAttr(el: XmlElement, name: string, value: string): void {
  const found = el.attributes.find((a) => a.name === name);
  if (found) found.value = value;
  else el.attributes.push({ name, value });
}

export function removeAttr(el: XmlElement, name: string): void {
  el.attributes = el.attributes.filter((a) => a.name !== name);
}

export function childElements(el: XmlElement, name?: string): XmlElement[] {
  return el.children.filter((c): c is XmlElement => c.kind === "element" && (name === undefined || c.name === name));
}

export function firstChild(el: XmlElement, name: string): XmlElement | undefined {
  return el.children.find((c): c is XmlElement => c.kind === "element" && c.name === name);
}

/** The text content: every text and CDATA descendant, in order. */
export function textContent(el: XmlElement): string {
  let out = "";
  for (const c of el.children) {
    if (c.kind === "text" || c.kind === "cdata") out += c.text;
    else if (c.kind === "element") out += textContent(c);
  }
  return out;
}

/** The markup inside an element, as written: its children serialized one after another. */
export function innerXml(el: XmlElement): string {
  return el.children.map(serializeNode).join("");
}
