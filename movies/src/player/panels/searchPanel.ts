// The search panel: a field, what was found, and a button per page found. Made once and kept.
import { run, type ReaderContext } from "../action";
import { goToSpread } from "../actions/goToSpread";
import { search, searchablePages } from "../search";
import { spokenSide, spreadOfRef } from "../spreads";
import { pageWords, sideOf } from "./places";
import { nt, t } from "../../shared/i18n";

export function fillSearch(ctx: ReaderContext, panel: HTMLElement): void {
  const { magazine, spreads } = ctx;
  if (panel.childElementCount) {
    panel.querySelector("input")?.focus();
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
  const runSearch = () => {
    results.replaceChildren();
    const query = field.value;
    if (!query.trim()) {
      status.textContent = "";
      return;
    }
    const hits = search(index, query);
    status.textContent = hits.length ? nt("找到 {n} 页", "找到 {n} 页", hits.length) : t("没有找到");
    for (const hit of hits) {
      const li = document.createElement("li");
      const b = document.createElement("button");
      b.type = "button";
      b.className = "k-entry";
      const words = document.createElement("span");
      words.textContent = hit.snippet;
      const number = document.createElement("span");
      number.className = "k-entry-page";
      number.textContent = pageWords(spreads, hit.ref);
      b.append(words, number);
      const side = sideOf(spreads, hit.ref);
      b.setAttribute("aria-label", side ? t("{place}：{text}", { place: spokenSide(side), text: hit.snippet }) : hit.snippet);
      b.addEventListener("click", () => run(ctx, goToSpread, spreadOfRef(spreads, hit.ref)));
      li.appendChild(b);
      results.appendChild(li);
    }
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
      runSearch();
      (results.querySelector("button") as HTMLElement | null)?.click();
    }
  });
  panel.append(heading, field, status, results);
  field.focus();
}
