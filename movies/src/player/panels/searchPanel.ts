// The search panel: a field, what was found, and a button per page found. Made once and kept.
// Every page found is listed; the list makes its buttons as it is scrolled, a batch at a time, so
// a word on a thousand pages shows its first results at once.
import { run, type ReaderContext } from "../action";
import { goToSpread } from "../actions/goToSpread";
import { search, searchablePages, type SearchHit } from "../search";
import { spokenSide, spreadOfRef } from "../spreads";
import { sideOf } from "./places";
import { nt, t } from "../../shared/i18n";

const BATCH = 40;

export function fillSearch(ctx: ReaderContext, panel: HTMLElement): void {
  const { magazine, spreads } = ctx;
  if (panel.childElementCount) {
    // The last words stay, selected: what the reader types next replaces them.
    const field = panel.querySelector("input");
    field?.focus();
    field?.select();
    return;
  }
  const index = searchablePages(magazine);
  const heading = document.createElement("h2");
  heading.textContent = t("搜索");
  const field = document.createElement("input");
  field.type = "search";
  field.className = "k-search";
  field.placeholder = t("要查找的文字");
  field.setAttribute("aria-label", t("在杂志中查找的文字"));
  const status = document.createElement("p");
  status.className = "k-status";
  status.setAttribute("aria-live", "polite");
  const results = document.createElement("ol");
  results.className = "k-list";
  let hits: SearchHit[] = [];
  let query = "";

  const entry = (hit: SearchHit, at: number): HTMLLIElement => {
    const li = document.createElement("li");
    li.setAttribute("aria-setsize", String(hits.length));
    li.setAttribute("aria-posinset", String(at + 1));
    const b = document.createElement("button");
    b.type = "button";
    b.className = "k-entry";
    const words = document.createElement("span");
    words.textContent = hit.snippet;
    const side = sideOf(spreads, hit.ref);
    // The page as it is spoken is the visible text too, so the button's name is what it shows.
    const page = document.createElement("span");
    page.className = "k-entry-page";
    page.textContent = side ? spokenSide(side) : "";
    b.append(words, page);
    const found = query;
    b.addEventListener("click", () => {
      const spread = spreadOfRef(spreads, hit.ref);
      if (spread === null) return;
      ctx.found.show(found, spread);
      run(ctx, goToSpread, spread);
    });
    li.appendChild(b);
    return li;
  };
  // The last button made: when it comes near the panel's view, the next batch is made.
  const near = new IntersectionObserver((seen) => seen.some((s) => s.isIntersecting) && more(), { root: panel, rootMargin: "0px 0px 300px 0px" });
  const more = () => {
    near.disconnect();
    const from = results.childElementCount;
    const to = Math.min(hits.length, from + BATCH);
    for (let i = from; i < to; i++) results.appendChild(entry(hits[i], i));
    if (to < hits.length && results.lastElementChild) near.observe(results.lastElementChild);
  };
  const runSearch = () => {
    near.disconnect();
    results.replaceChildren();
    query = field.value;
    if (!query.trim()) {
      status.textContent = "";
      hits = [];
      return;
    }
    hits = search(index, query);
    status.textContent = hits.length ? nt("找到 {n} 页", "找到 {n} 页", hits.length) : t("没有找到");
    more();
  };
  let timer = 0;
  field.addEventListener("input", () => {
    clearTimeout(timer);
    timer = window.setTimeout(runSearch, 150);
  });
  field.addEventListener("keydown", (ev) => {
    if (ev.key === "Enter") {
      // The jump moves the focus to the search button: Enter must not press that one too.
      ev.preventDefault();
      clearTimeout(timer);
      runSearch();
      (results.querySelector("button") as HTMLElement | null)?.click();
    }
  });
  panel.append(heading, field, status, results);
  field.focus();
}
