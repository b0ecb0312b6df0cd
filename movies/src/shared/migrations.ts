// Descriptions written by earlier versions are brought up to the current one by small ordered
// steps, each from one version to the next, run on the XML tree before it is read. What a step
// does not know it leaves alone.
import { DescriptionAttribute, DescriptionElement, DescriptionFormat } from "@generated/protocol";
import { readNumber } from "./fields";
import { normalizeColor } from "./style";
import { attr, childElements, setAttr } from "./xml";
import type { XmlElement } from "./xml";

/** The format version this reader knows and writers write (protocol/description.json). */
export const FORMAT_VERSION: number = DescriptionFormat.version;

export interface Migration {
  from: number;
  describe: string;
  run(root: XmlElement): void;
}

function walk(el: XmlElement, visit: (e: XmlElement) => void): void {
  visit(el);
  for (const c of childElements(el)) walk(c, visit);
}

export const migrations: Migration[] = [
  {
    from: 0,
    describe: "colours given in the colour dialog's 0Xrrggbb form become #rrggbb",
    run(root) {
      walk(root, (e) => {
        if (e.name !== DescriptionElement.textAttribute && e.name !== DescriptionElement.textData && e.name !== "shapeData") return;
        const c = attr(e, DescriptionAttribute.color);
        if (c !== undefined && /^0[xX]/.test(c.trim())) {
          const fixed = normalizeColor(c);
          if (fixed) setAttr(e, DescriptionAttribute.color, fixed);
        }
      });
    },
  },
];

/**
 * Runs every step from the root's version up to FORMAT_VERSION, in place, and returns the
 * version the text was written in. A newer text is read as it is.
 */
export function migrate(root: XmlElement, steps: Migration[] = migrations): number {
  const written = Math.max(0, Math.floor(readNumber(root, DescriptionAttribute.version, 0)));
  const version = migrateElement(root, written, steps);
  if (version !== written) setAttr(root, DescriptionAttribute.version, String(version));
  return written;
}

/**
 * Runs the steps from `written` up to FORMAT_VERSION on one part of a description written in that
 * version (a part read later than its document), in place; returns the version reached. The part's
 * own attributes say nothing about the version.
 */
export function migrateElement(el: XmlElement, written: number, steps: Migration[] = migrations): number {
  let version = written;
  for (const step of [...steps].sort((a, b) => a.from - b.from)) {
    if (step.from === version && version < FORMAT_VERSION) {
      step.run(el);
      version += 1;
    }
  }
  return version;
}
