// The words for a page reference in the panels' lists.
import { sideLabel, spreadOfRef, type ReadingSpread, type Side } from "../spreads";

/** The side a page reference of the description stands for, if the magazine has it. */
export function sideOf(spreads: ReadingSpread[], ref: string): Side | undefined {
  const at = spreadOfRef(spreads, ref);
  if (at === null) return undefined;
  return spreads[at].sides.find((s) =>
    ref === "coverPage"
      ? s.source.kind === "cover"
      : ref === "backCover"
        ? s.source.kind === "back"
        : s.source.kind === "page" && String(s.source.index) === ref.trim(),
  );
}

export function pageWords(spreads: ReadingSpread[], ref: string): string {
  const side = sideOf(spreads, ref);
  return side ? sideLabel(side) : "";
}
