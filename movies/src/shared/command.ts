// Command messages, the small XML texts the maker and its movies exchange:
//   <command><name>N</name><params><param name="a" value="b" />...<templetData>...</templetData></params></command>
// The maker inserts values without escaping them, so a file name with "&" or a template payload
// written as raw markup must still be read; the reader below copes with both.
import { attr, childElements, escapeAttribute, escapeText, firstChild, innerXml, parseXml, textContent, XmlParseError } from "./xml";
import type { XmlElement } from "./xml";

export interface CommandParam {
  name: string;
  value: string;
}

export interface CommandGroup {
  name: string;
  value: string;
  params: CommandParam[];
  /** The group's payload: the text of "templetData", or its markup when it holds elements. */
  templetData: string;
}

export interface CommandMessage {
  name: string;
  groups: CommandGroup[];
  /** The payload of a "value" element beside "name" (the template result form). */
  value: string;
}

const trim = (s: string | undefined) => (s ?? "").trim();

// A payload element holds either escaped text / CDATA, or (as the maker writes it) raw markup.
function payload(el: XmlElement | undefined): string {
  if (!el) return "";
  return el.children.some((c) => c.kind === "element" || c.kind === "comment" || c.kind === "instruction")
    ? innerXml(el)
    : textContent(el);
}

// An "&" that starts no entity reference.
const bareAmpersand = /&(?!(?:[A-Za-z][A-Za-z0-9]*|#[0-9]+|#x[0-9A-Fa-f]+);)/g;

/** Reads a command message. Text that is no message at all gives an empty name and no groups. */
export function parseCommandMessage(text: string): CommandMessage {
  const empty: CommandMessage = { name: "", groups: [], value: "" };
  const start = text.indexOf("<");
  if (start < 0) return empty;
  let root: XmlElement;
  try {
    // The parser takes a bare "&" followed by a blank (a file name inserted unescaped) as the
    // character itself; one that runs into a name ("a&b.jpg") is refused and read again escaped.
    root = parseXml(text.slice(start)).root;
  } catch (e) {
    if (!(e instanceof XmlParseError)) throw e;
    try {
      root = parseXml(text.slice(start).replace(bareAmpersand, "&amp;")).root;
    } catch (again) {
      if (again instanceof XmlParseError) return empty;
      throw again;
    }
  }
  const nameEl = firstChild(root, "name");
  return {
    name: nameEl ? trim(textContent(nameEl)) : "",
    value: payload(firstChild(root, "value")),
    groups: childElements(root, "params").map((g) => {
      const name = trim(attr(g, "name"));
      return {
        name,
        value: name ? trim(attr(g, "value")) : "",
        params: childElements(g, "param").map((p) => ({ name: trim(attr(p, "name")), value: trim(attr(p, "value")) })),
        templetData: payload(firstChild(g, "templetData")),
      };
    }),
  };
}

/** The value of the last param of that name in the first group, or "" when there is none. */
export function paramValue(message: CommandMessage, name: string): string {
  const params = message.groups[0]?.params ?? [];
  for (let i = params.length - 1; i >= 0; i--) if (params[i].name === name) return params[i].value;
  return "";
}

/** Writes a command message of one group, values escaped; a payload goes into a CDATA section. */
export function buildCommandMessage(name: string, params: CommandParam[] = [], templetData?: string): string {
  let out = `<command><name>${escapeText(name)}</name>`;
  if (params.length || templetData !== undefined) {
    out += "<params>";
    for (const p of params) out += `<param name="${escapeAttribute(p.name)}" value="${escapeAttribute(p.value)}" />`;
    if (templetData !== undefined) {
      out += "<templetData><![CDATA[" + templetData.replace(/]]>/g, "]]]]><![CDATA[>") + "]]></templetData>";
    }
    out += "</params>";
  }
  return out + "</command>";
}
