// The words a search found, marked on the spread the reader went to from its result and taken
// off when the reader goes on: the page's own text nodes split around <mark> elements.
import { foundRanges } from "./search";

export class FoundWords {
  private query = "";
  private spread: number | null = null;
  private marks: HTMLElement[] = [];

  constructor(private readonly shown: () => { spread: number; shells: HTMLElement[] }) {}

  /** The reader goes to `spread` for `query`: its words are marked there once it is shown. */
  show(query: string, spread: number): void {
    this.query = query;
    this.spread = spread;
    const now = this.shown();
    if (now.spread === spread) this.arrived(spread, now.shells);
  }

  /** The book shows this spread now. */
  arrived(reading: number, shells: HTMLElement[]): void {
    this.clear();
    if (reading !== this.spread) {
      this.spread = null;
      return;
    }
    for (const shell of shells) {
      for (const text of shell.querySelectorAll<HTMLElement>(".k-text")) this.markIn(text);
    }
  }

  private markIn(element: HTMLElement): void {
    const walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT);
    const nodes: Text[] = [];
    for (let n = walker.nextNode(); n; n = walker.nextNode()) nodes.push(n as Text);
    for (const node of nodes) {
      const ranges = foundRanges(node.data, this.query);
      if (ranges.length === 0) continue;
      const parts = document.createDocumentFragment();
      let at = 0;
      for (const [start, end] of ranges) {
        parts.append(node.data.slice(at, start));
        const mark = document.createElement("mark");
        mark.className = "k-found";
        mark.textContent = node.data.slice(start, end);
        parts.append(mark);
        this.marks.push(mark);
        at = end;
      }
      parts.append(node.data.slice(at));
      node.replaceWith(parts);
    }
  }

  private clear(): void {
    for (const mark of this.marks) {
      const parent = mark.parentNode;
      if (!parent) continue;
      mark.replaceWith(mark.textContent ?? "");
      parent.normalize();
    }
    this.marks = [];
  }
}
