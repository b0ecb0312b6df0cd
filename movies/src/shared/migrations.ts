// Descriptions written by earlier versions are brought up to the current one by small ordered
// steps, each from one version to the next, run on the XML tree before it is read. What a step
// does not know it leaves alone.
import { DescriptionAttribute, DescriptionFormat, DescriptionMigrationSteps } from "@generated/protocol";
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

/** The value rewrites the steps of protocol/description.json name; undefined leaves a value as it is. */
export const REWRITES: Record<(typeof DescriptionMigrationSteps)[number]["rewrite"], (value: string) => string | undefined> = {
  hexColour: (value) => (/^0[xX]/.test(value.trim()) ? normalizeColor(value) : undefined),
};

/** The steps of protocol/description.json, in their order: the maker runs the same ones. */
export const migrations: Migration[] = DescriptionMigrationSteps.map((step) => ({
  from: step.from,
  describe: step.describe,
  run(root: XmlElement) {
    const elements: readonly string[] = step.elements;
    walk(root, (e) => {
      if (!elements.includes(e.name)) return;
      const value = attr(e, step.attribute);
      const fixed = value === undefined ? undefined : REWRITES[step.rewrite](value);
      if (fixed !== undefined) setAttr(e, step.attribute, fixed);
    });
  },
}));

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
