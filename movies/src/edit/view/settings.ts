// The magazine's settings, in a small window over the spread: its title, its reading direction and
// its table of contents (entries of a title and a page). Every change is an undoable step; the
// spread shows a new direction at once.

import { run } from "../action";
import type { ActionContext } from "../action";
import { catalogueEntryFor, editCatalogue, setDirection, setMagazineTitle } from "../actions/magazineSettings";
import { allRefs, getPage, pageLabel, refText } from "../model";
import { shownPageName } from "../../shared/pageNames";
import type { Doc } from "../model";
import { Binder, button, field, section, segmented, select, textInput } from "./controls";
import { h } from "./dom";
import { t } from "../../shared/i18n";

/** A page's name in lists: its label, and its title when it has one. */
export function pageChoice(d: Doc, ref: ReturnType<typeof allRefs>[number]): [string, string] {
  const title = getPage(d, ref)?.title ?? "";
  return [refText(ref), title ? t("{page}：{title}", { page: pageLabel(ref), title }) : pageLabel(ref)];
}

export class SettingsWindow {
  readonly root = h("div", { class: "dialog settings", role: "dialog", "aria-label": t("杂志设置") });
  private readonly binder = new Binder();
  private readonly rows = new Binder();
  private readonly list = h("ol", { class: "toc-list" });
  private shape = "";

  constructor(private readonly ctx: ActionContext) {
    const store = ctx.store;
    const close = h("button", { type: "button", class: "dialog-close", title: t("关闭（Esc）"), text: "×" });
    close.addEventListener("click", () => this.close());
    this.root.addEventListener("keydown", (e) => {
      if (e.key === "Escape") {
        e.stopPropagation();
        this.close();
      }
    });
    this.root.hidden = true;
    this.root.append(
      h("header", { class: "dialog-head" }, h("h2", { text: t("杂志设置") }), close),
      section(
        t("杂志"),
        field(
          t("杂志标题"),
          textInput(
            this.binder,
            () => store.doc.title,
            (v) => run(ctx, setMagazineTitle, v.trim()),
            t("给杂志起个名字"),
          ),
          true,
        ),
        field(
          t("翻页方向"),
          segmented(
            this.binder,
            [
              ["ltr", t("从左到右"), t("横排：书脊在左，向左翻页")],
              ["rtl", t("从右到左"), t("竖排：书脊在右，向右翻页")],
            ],
            () => store.doc.direction,
            (v) => run(ctx, setDirection, v === "rtl" ? "rtl" : "ltr"),
          ),
          true,
        ),
      ),
      section(
        t("目录"),
        h("p", { class: "hint", text: t("阅读器的目录按这里的顺序列出各项；没有目录项时按页面标题列出各页。") }),
        this.list,
        button(t("把当前页加入目录"), () => {
          run(ctx, editCatalogue, { kind: "add", ...catalogueEntryFor(store.doc, store.view.page) });
        }),
      ),
    );
  }

  get isOpen(): boolean {
    return !this.root.hidden;
  }

  open(): void {
    this.root.hidden = false;
    this.render();
    this.root.querySelector<HTMLInputElement>("input")?.focus();
  }

  close(): void {
    this.root.hidden = true;
  }

  toggle(): void {
    if (this.isOpen) this.close();
    else this.open();
  }

  render(): void {
    if (!this.isOpen) return;
    const d = this.ctx.store.doc;
    const refs = allRefs(d);
    const shape = `${d.catalogue.length}|` + refs.map((r) => `${getPage(d, r)!.title}`).join("\u0001");
    if (shape !== this.shape) {
      this.shape = shape;
      this.buildRows(d, refs);
    }
    this.binder.syncAll();
    this.rows.syncAll();
  }

  private buildRows(d: Doc, refs: ReturnType<typeof allRefs>): void {
    const ctx = this.ctx;
    const store = ctx.store;
    this.rows.reset();
    const choices = refs.map((r) => pageChoice(d, r));
    const rows = d.catalogue.map((_, index) => {
      const small = (text: string, title: string, f: () => void, disabled = false) => {
        const b = h("button", { type: "button", class: "mini", title, text });
        b.disabled = disabled;
        b.addEventListener("click", f);
        return b;
      };
      return h(
        "li",
        { class: "toc-row" },
        // A page name the maker wrote ("第 2 页") is shown in the maker's language and stays as
        // written until the author changes the words.
        textInput(
          this.rows,
          () => shownPageName(store.doc.catalogue[index]?.title ?? ""),
          (v) => {
            if (v.trim() !== shownPageName(store.doc.catalogue[index]?.title ?? "")) run(ctx, editCatalogue, { kind: "change", index, title: v.trim() });
          },
          t("目录项标题"),
        ),
        select(
          this.rows,
          choices,
          () => store.doc.catalogue[index]?.page ?? "",
          (v) => run(ctx, editCatalogue, { kind: "change", index, page: v }),
        ),
        small("↑", t("上移"), () => run(ctx, editCatalogue, { kind: "move", index, by: -1 }), index === 0),
        small("↓", t("下移"), () => run(ctx, editCatalogue, { kind: "move", index, by: 1 }), index === d.catalogue.length - 1),
        small("×", t("删除这一项"), () => run(ctx, editCatalogue, { kind: "remove", index })),
      );
    });
    if (rows.length === 0) rows.push(h("li", { class: "hint", text: t("目录还是空的。") }));
    this.list.replaceChildren(...rows);
  }
}
