// The contents panel: the magazine's own catalogue, or else every page that has a title. Page names
// the maker wrote as titles ("封面", "第 3 页") are shown in the reader's language.
import { run, type ReaderContext } from "../action";
import { goToSpread } from "../actions/goToSpread";
import { spreadOfRef } from "../spreads";
import { pageWords } from "./places";
import { shownBackName, shownCoverName, shownPageName } from "../../shared/pageNames";
import { t } from "../../shared/i18n";

export function fillContents(ctx: ReaderContext, panel: HTMLElement): void {
  const { magazine, spreads } = ctx;
  panel.replaceChildren();
  const heading = document.createElement("h2");
  heading.textContent = t("目录");
  panel.appendChild(heading);
  const entries: Array<{ title: string; ref: string }> = magazine.catalogue.length
    ? magazine.catalogue.map((c) => ({ title: shownPageName(c.title), ref: c.page }))
    : [
        ...(magazine.cover ? [{ title: shownPageName(magazine.cover.title) || shownCoverName(), ref: "coverPage" }] : []),
        ...Array.from({ length: magazine.pageCount }, (_, i) => ({ title: shownPageName(magazine.pageTitle(i)), ref: String(i) })).filter(
          (e) => e.title.trim() !== "",
        ),
        ...(magazine.backCover ? [{ title: shownPageName(magazine.backCover.title) || shownBackName(), ref: "backCover" }] : []),
      ];
  const list = document.createElement("ol");
  list.className = "k-list";
  for (const entry of entries) {
    const target = spreadOfRef(spreads, entry.ref);
    const li = document.createElement("li");
    const b = document.createElement("button");
    b.type = "button";
    b.className = "k-entry";
    const title = document.createElement("span");
    title.textContent = entry.title || t("无标题");
    const number = document.createElement("span");
    number.className = "k-entry-page";
    number.textContent = pageWords(spreads, entry.ref);
    b.append(title, number);
    b.disabled = target === null;
    b.addEventListener("click", () => run(ctx, goToSpread, target));
    li.appendChild(b);
    list.appendChild(li);
  }
  panel.appendChild(list);
  (list.querySelector("button:not([disabled])") as HTMLElement | null)?.focus();
}
