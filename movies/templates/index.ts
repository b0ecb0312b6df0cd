// The page templates laid into pageTemplets/ by the build, and their list "templets.xml".
import { escapeAttribute } from "../src/shared/xml";
import { templateText } from "./build";
import type { TemplateSource } from "./build";
import { sources } from "./designs";

export { sources };

export const INDEX_FILE = "templets.xml";

export function indexText(list: TemplateSource[] = sources): string {
  const lines = list.map((s) => `  <templet file="pageTemplets\\${escapeAttribute(s.name)}.xml" title="${escapeAttribute(s.title)}" kind="${s.kind}"/>`);
  return `<?xml version="1.0" encoding="utf-8"?>\n<pageTemplets>\n${lines.join("\n")}\n</pageTemplets>\n`;
}

/** Every file of pageTemplets/: one per template and the list. */
export function templateFiles(): [string, string][] {
  return [...sources.map((s): [string, string] => [`${s.name}.xml`, templateText(s)]), [INDEX_FILE, indexText()]];
}
