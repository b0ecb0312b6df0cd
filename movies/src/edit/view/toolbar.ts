// The bar above the spread: undo and redo, clipboard, order, zoom, and where the author is.

import { chordText, run } from "../action";
import type { Action, ActionContext } from "../action";
import { copySelection } from "../actions/copySelection";
import { deleteSelection } from "../actions/deleteSelection";
import { duplicate } from "../actions/duplicate";
import { paste } from "../actions/paste";
import { redo } from "../actions/redo";
import { bringToFront, sendToBack } from "../actions/reorder";
import { undo } from "../actions/undo";
import { zoomFit, zoomIn, zoomOut } from "../actions/zoom";
import { pageLabel } from "../model";
import { h } from "./dom";
import { nt, t } from "../../shared/i18n";

/** A button's tip: what it does and the key that does the same (the action's first chord). */
export function titleOf<A>(a: Action<A>): string {
  const chord = a.keys?.chords[0];
  return chord ? t("{action}（{keys}）", { action: a.label, keys: chordText(chord) }) : a.label;
}

export class Toolbar {
  readonly root = h("header", { class: "toolbar" });
  private readonly buttons: [HTMLButtonElement, Action<void>][] = [];
  private readonly zoomLabel = h("span", { class: "zoom-label" });
  private readonly where = h("span", { class: "where" });

  constructor(
    private readonly ctx: ActionContext,
    private readonly scale: () => number,
    openSettings: () => void,
  ) {
    const group = (...actions: [Action<void>, string][]) =>
      h(
        "div",
        { class: "tb-group" },
        ...actions.map(([a, icon]) => {
          const b = h(
            "button",
            { type: "button", class: "tb", title: titleOf(a) },
            h("span", { class: `icon icon-${icon}` }),
            h("span", { class: "tb-label", text: a.label }),
          );
          b.addEventListener("click", () => run(this.ctx, a, undefined));
          this.buttons.push([b, a]);
          return b;
        }),
      );
    const zoomButton = (label: string, title: string, f: () => void) => {
      const b = h("button", { type: "button", class: "tb small", title, text: label });
      b.addEventListener("click", f);
      return b;
    };
    this.root.append(
      h("div", { class: "brand", text: "Kovi" }),
      group([undo, "undo"], [redo, "redo"]),
      group([copySelection, "copy"], [paste, "paste"], [duplicate, "duplicate"], [deleteSelection, "delete"]),
      group([bringToFront, "front"], [sendToBack, "back"]),
      h("div", { class: "spacer" }),
      (() => {
        const b = h(
          "button",
          { type: "button", class: "tb", title: t("杂志标题、翻页方向和目录") },
          h("span", { class: "icon icon-settings" }),
          h("span", { class: "tb-label", text: t("杂志设置") }),
        );
        b.addEventListener("click", openSettings);
        return b;
      })(),
      this.where,
      h(
        "div",
        { class: "tb-group zoom" },
        zoomButton("−", titleOf(zoomOut), () => run(this.ctx, zoomOut, this.scale())),
        this.zoomLabel,
        zoomButton("+", titleOf(zoomIn), () => run(this.ctx, zoomIn, this.scale())),
        zoomButton(t("适合"), titleOf(zoomFit), () => run(this.ctx, zoomFit, undefined)),
      ),
    );
  }

  render(): void {
    const { store } = this.ctx;
    for (const [b, a] of this.buttons) b.disabled = a.enabled ? !a.enabled(store) : false;
    this.zoomLabel.textContent = `${Math.round(this.scale() * 100)}%`;
    const n = store.view.selection.length;
    const where = nt("{page} · 共 {n} 页", "{page} · 共 {n} 页", store.doc.pages.length, { page: pageLabel(store.view.page) });
    this.where.textContent = n ? t("{where} · 已选 {n} 个", { where, n }) : where;
  }
}
