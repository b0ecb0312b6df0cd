// Command messages, the small XML texts the maker and its movies exchange:
//   <command><name>N</name><params><param name="a" value="b" />...<templetData>...</templetData></params></command>
// The maker inserts values without escaping them, so a file name with "&" or a template payload
// written as raw markup must still be read; the reader below copes with both.
import { attr, childElements, escapeAttribute, escapeText, firstChild, innerXml, parseXml, textContent, XmlParseError } from "./xml";
import type { XmlElement } from "./xml";
import type { CommandMessageName } from "@generated/protocol";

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

// An "&" that starts no entity or character reference.
const BARE_AMPERSAND = /&(?!(?:[A-Za-z_][\w.-]*|#\d+|#x[0-9A-Fa-f]+);)/g;

/**
 * Outside CDATA sections: escapes every bare "&", and drops XML declarations of payloads that were
 * inserted whole into the message (a declaration may only start a document).
 */
export function repairMessage(text: string): string {
  return text
    .split(/(<!\[CDATA\[[\s\S]*?\]\]>)/)
    .map((part, i) => (i % 2 === 1 ? part : part.replace(BARE_AMPERSAND, "&amp;").replace(/(?!^)<\?xml\s[^>]*\?>/g, "")))
    .join("");
}

// A payload element holds either escaped text / CDATA, or (as the maker writes it) raw markup.
function payload(el: XmlElement | undefined): string {
  if (!el) return "";
  return el.children.some((c) => c.kind === "element" || c.kind === "comment" || c.kind === "instruction") ? innerXml(el) : textContent(el);
}

/** Reads a command message. Text that is no message at all gives an empty name and no groups. */
export function parseCommandMessage(text: string): CommandMessage {
  const empty: CommandMessage = { name: "", groups: [], value: "" };
  const start = text.indexOf("<");
  if (start < 0) return empty;
  let root: XmlElement;
  try {
    root = parseXml(text.slice(start)).root;
  } catch (e) {
    if (!(e instanceof XmlParseError)) throw e;
    // A bare "&" (a file name the maker inserted unescaped) is read as the character itself.
    try {
      root = parseXml(repairMessage(text.slice(start))).root;
    } catch {
      return empty;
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
export function buildCommandMessage(name: CommandMessageName, params: CommandParam[] = [], templetData?: string): string {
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
