// How a magazine lies open: the cover alone, the pages two by two, the back cover alone. Reading
// order runs cover -> pages -> back cover. A right-to-left book lies the other way round on the
// table: its cover on the left, the first page of each spread on the right, and its visual order
// (left to right on the table) is the reading order reversed.
//
// A last odd page faces an empty page, as in a printed magazine, so that the back cover still
// closes the book on its own.
//
// Pages are numbered as the maker numbers them: the cover and the back cover by their names, the
// pages between from 1.
import { parsePageName, shownBackName, shownCoverName } from "../shared/pageNames";
import { t } from "../shared/i18n";

export type Half = "left" | "right";

export type SideSource = { kind: "cover" } | { kind: "page"; index: number } | { kind: "back" } | { kind: "blank" };

export interface Side {
  source: SideSource;
  half: Half;
  /** The page's number (1 = the first page after the cover); null for the covers and a blank. */
  number: number | null;
  /** The half the page has in a two-page book, where it lies elsewhere (one page at a time). */
  face?: Half;
}

export interface ReadingSpread {
  /** Left to right as they lie on the table. */
  sides: Side[];
}

export interface MagazineShape {
  hasCover: boolean;
  pageCount: number;
  hasBack: boolean;
  rtl: boolean;
  /** One page at a time (a phone, a portrait screen): every side is a spread of its own. */
  single?: boolean;
}

/** The spreads in reading order. */
export function layoutSpreads(shape: MagazineShape): ReadingSpread[] {
  const spreads: ReadingSpread[] = [];
  const side = (source: SideSource, half: Half): Side => ({
    source,
    half,
    number: source.kind === "page" ? source.index + 1 : null,
  });
  // The half a closed book shows its cover on (away from the spine), and the half read first.
  const outer: Half = shape.rtl ? "left" : "right";
  const inner: Half = shape.rtl ? "right" : "left";
  const inReadingOrder = (sides: Side[]) => ({ sides: shape.rtl ? sides.reverse() : sides });

  if (shape.single) {
    // Each page lies where a right-hand page lies; the book shows that half only. The page keeps
    // the face (its background) it has in the two-page book.
    const alone = (source: SideSource, face: Half) => spreads.push({ sides: [{ ...side(source, "right"), face }] });
    if (shape.hasCover) alone({ kind: "cover" }, outer);
    for (let index = 0; index < shape.pageCount; index++) alone({ kind: "page", index }, index % 2 === 0 ? inner : outer);
    if (shape.hasBack) alone({ kind: "back" }, inner);
    return spreads;
  }
  if (shape.hasCover) spreads.push({ sides: [side({ kind: "cover" }, outer)] });
  for (let index = 0; index < shape.pageCount; index += 2) {
    const first = side({ kind: "page", index }, inner);
    if (index + 1 < shape.pageCount) {
      spreads.push(inReadingOrder([first, side({ kind: "page", index: index + 1 }, outer)]));
    } else {
      spreads.push(inReadingOrder([first, side({ kind: "blank" }, outer)]));
    }
  }
  if (shape.hasBack) spreads.push({ sides: [side({ kind: "back" }, inner)] });
  return spreads;
}

/** The number of numbered pages (the covers are not counted). */
export function pageTotal(spreads: ReadingSpread[]): number {
  let most = 0;
  for (const s of spreads) for (const d of s.sides) if (d.number !== null) most = Math.max(most, d.number);
  return most;
}

/** The reading index of the spread a reader's typed page name ("封面", "3", "封底") opens, or null. */
export function spreadOfPage(spreads: ReadingSpread[], typed: string): number | null {
  const name = parsePageName(typed);
  if (!name) return null;
  const at = spreads.findIndex((s) => s.sides.some((d) => (name.kind === "page" ? d.number === name.number : d.source.kind === name.kind)));
  return at < 0 ? null : at;
}

/**
 * The reading index of the spread showing a page reference of the description: "coverPage",
 * "backCover" or a page index from 0; null when the magazine has no such page.
 */
export function spreadOfRef(spreads: ReadingSpread[], ref: string): number | null {
  const text = ref.trim();
  const wanted = (d: Side): boolean => {
    if (text === "coverPage") return d.source.kind === "cover";
    if (text === "backCover") return d.source.kind === "back";
    return /^\d+$/.test(text) && d.source.kind === "page" && d.source.index === Number(text);
  };
  const at = spreads.findIndex((s) => s.sides.some(wanted));
  return at < 0 ? null : at;
}

/** Reading index <-> visual index (left to right on the table). The mapping is its own inverse. */
export function toVisual(reading: number, total: number, rtl: boolean): number {
  return rtl ? total - 1 - reading : reading;
}

/** The name a reader sees for one side, in the reader's language: "封面", "3", "封底"; empty for a blank. */
export function sideLabel(side: Side): string {
  if (side.source.kind === "cover") return shownCoverName();
  if (side.source.kind === "back") return shownBackName();
  return side.number === null ? "" : String(side.number);
}

/** The name a reader sees for a spread: "封面", "1-2", "5" (facing a blank), "封底". */
export function spreadLabel(spread: ReadingSpread): string {
  const numbers = spread.sides.map((d) => d.number).filter((n): n is number => n !== null);
  if (numbers.length === 0)
    return spread.sides
      .map(sideLabel)
      .filter((l) => l !== "")
      .join("-");
  numbers.sort((a, b) => a - b);
  return numbers.length > 1 ? `${numbers[0]}-${numbers[numbers.length - 1]}` : String(numbers[0]);
}

/** What a screen reader says for one side: "Cover", "Page 3", "Back cover", "Blank page". */
export function spokenSide(side: Side): string {
  if (side.source.kind === "cover") return t("封面");
  if (side.source.kind === "back") return t("封底");
  return side.number === null ? t("空白页") : t("第 {n} 页", { n: side.number });
}

/** What a screen reader says for a spread: "Cover", "Pages 1-2", "Page 5", "Back cover". */
export function spokenSpread(spread: ReadingSpread): string {
  const kinds = spread.sides.map((s) => s.source.kind);
  if (kinds.includes("cover")) return t("封面");
  if (kinds.includes("back")) return t("封底");
  const label = spreadLabel(spread);
  return label.includes("-") ? t("第 {pages} 页", { pages: label }) : t("第 {n} 页", { n: label });
}

/** What the page-turning layer is given: a short list of page shells. */
export interface ShellSlot {
  /** Reading index of the spread, or null for the blank shell that keeps the pairs in step. */
  spread: number | null;
  side: Side | null;
}

/**
 * The page list for the given visual spreads (ascending; neighbours on the table or not: a jump
 * puts the spread being left and the one being opened side by side). The turning layer shows its
 * first page alone on the right, then pairs: a left side must stand at an odd place of the list and
 * a right side at an even one, so a blank shell fills any place that would put a side on the wrong
 * half (before a first spread that is not a lone right side; between single pages, each of which
 * lies on the right).
 */
export function shellSlots(spreads: ReadingSpread[], visual: number[], rtl: boolean): { slots: ShellSlot[]; firstPageOf: Map<number, number> } {
  const slots: ShellSlot[] = [];
  const firstPageOf = new Map<number, number>();
  const total = spreads.length;
  const onRightHalf = (place: number) => place % 2 === 0;
  visual.forEach((v) => {
    const reading = toVisual(v, total, rtl);
    const spread = spreads[reading];
    spread.sides.forEach((side, k) => {
      if (onRightHalf(slots.length) !== (side.half === "right")) slots.push({ spread: null, side: null });
      if (k === 0) firstPageOf.set(reading, slots.length);
      slots.push({ spread: reading, side });
    });
  });
  return { slots, firstPageOf };
}
