// The strip of page thumbnails under the spread, in the order of the maker's page list: cover,
// pages, back cover. Every page has a light shell; only the shells in view are drawn, and a page's
// drawing is renewed a moment after it changes, so a long magazine opens and edits quickly.
// Beside it the page tools: insert a page, move the page shown, remove it; a numbered page is
// also moved by dragging its thumbnail to another place.

import { libraryUrl } from "../../shared/resources";
import { run } from "../action";
import type { ActionContext } from "../action";
import { gotoPage } from "../actions/gotoPage";
import { insertPage } from "../actions/insertPage";
import { movePage, movePageEarlier, movePageLater } from "../actions/movePage";
import type { Action } from "../action";
import { allRefs, getPage, pageLabel, shownBackground } from "../model";
import type { PageRecord, PageRef } from "../model";
import { h } from "./dom";
import { templateBody } from "./elementView";
import { t } from "../../shared/i18n";

const THUMB_HEIGHT = 64;
/** Screen pixels the pointer goes before a press on a thumbnail becomes a drag. */
const DRAG_START = 6;

interface Shell {
  ref: PageRef;
  node: HTMLElement;
  canvas: HTMLElement;
  drawn: PageRecord | null;
  visible: boolean;
}

interface PageDrag {
  from: number;
  pointer: number;
  startX: number;
  dragging: boolean;
  /** Where the page would go: an index of the numbered pages after the move. */
  to: number;
  lastX: number;
}

/** Within this many pixels of the strip's ends a dragged page scrolls the strip. */
const SCROLL_ZONE = 48;

export class Strip {
  readonly root = h("nav", { class: "strip" });
  private readonly scroller = h("div", { class: "strip-scroll" });
  private readonly track = h("div", { class: "strip-track" });
  private readonly tools: [HTMLButtonElement, () => boolean][] = [];
  private drag: PageDrag | null = null;
  /** A click that ends a drag does not go to the page. */
  private swallowClick = false;
  private shells: Shell[] = [];
  private shape = "";
  private observer: IntersectionObserver;
  private redrawTimer = 0;
  private rebuildTimer = 0;
  private lastCurrent = "";

  constructor(
    private readonly ctx: ActionContext,
    /** Removes a numbered page, asking the author first when it has content. */
    private readonly removePage: (index: number) => void,
  ) {
    const tool = (label: string, title: string, enabled: () => boolean, f: () => void) => {
      const b = h("button", { type: "button", class: "page-tool", title, text: label });
      b.addEventListener("click", f);
      this.tools.push([b, enabled]);
      return b;
    };
    const store = ctx.store;
    const action = (a: Action, title: string) =>
      tool(
        a.label,
        title,
        () => !a.enabled || a.enabled(store),
        () => run(ctx, a, undefined),
      );
    this.root.append(
      h(
        "div",
        { class: "strip-tools" },
        action(insertPage, t("在当前页后面插入一个空白页")),
        tool(
          t("删除页"),
          t("删除当前页（有内容时先询问）"),
          () => typeof store.view.page === "number",
          () => {
            const p = store.view.page;
            if (typeof p === "number") this.removePage(p);
          },
        ),
        action(movePageEarlier, t("把当前页向前移一页（也可拖动缩略图）")),
        action(movePageLater, t("把当前页向后移一页（也可拖动缩略图）")),
      ),
      this.scroller,
    );
    this.scroller.append(this.track);
    this.track.addEventListener("pointerdown", (e) => this.dragStart(e));
    this.track.addEventListener("pointermove", (e) => this.dragMove(e));
    this.track.addEventListener("pointerup", (e) => this.dragEnd(e, true));
    this.track.addEventListener("pointercancel", (e) => this.dragEnd(e, false));
    this.track.addEventListener(
      "click",
      (e) => {
        if (!this.swallowClick) return;
        this.swallowClick = false;
        e.stopPropagation();
      },
      true,
    );
    this.observer = new IntersectionObserver(
      (entries) => {
        for (const en of entries) {
          const shell = this.shells.find((s) => s.node === en.target);
          if (!shell) continue;
          shell.visible = en.isIntersecting;
          if (shell.visible) this.draw(shell);
        }
      },
      { root: this.scroller, rootMargin: "0px 200px" },
    );
    this.scroller.addEventListener(
      "wheel",
      (e) => {
        if (Math.abs(e.deltaY) > Math.abs(e.deltaX)) {
          this.scroller.scrollLeft += e.deltaY;
          e.preventDefault();
        }
      },
      { passive: false },
    );
  }

  render(docChanged: boolean): void {
    for (const [b, enabled] of this.tools) b.disabled = !enabled();
    const d = this.ctx.store.doc;
    const refs = allRefs(d);
    const shape = `${d.pageWidth}x${d.pageHeight}|` + refs.map((r) => getPage(d, r)!.key).join(",");
    if (shape !== this.shape) {
      this.shape = shape;
      // A long magazine's strip is laid out after the spread has been drawn, so that the page the
      // author works on comes first.
      clearTimeout(this.rebuildTimer);
      if (refs.length > 40) {
        this.track.replaceChildren();
        this.shells = [];
        requestAnimationFrame(() => {
          this.rebuildTimer = window.setTimeout(() => {
            this.rebuild(allRefs(this.ctx.store.doc));
            this.lastCurrent = "";
            this.render(false);
          }, 0);
        });
      } else {
        this.rebuild(refs);
      }
    } else if (docChanged) {
      clearTimeout(this.redrawTimer);
      this.redrawTimer = window.setTimeout(() => this.redrawChanged(), 250);
    }
    const current = String(this.ctx.store.view.page);
    for (const s of this.shells) {
      s.node.classList.toggle("current", String(s.ref) === current);
      // The tooltip names the page and its title.
      const title = getPage(d, s.ref)?.title ?? "";
      const tip = title ? t("{page}：{title}", { page: pageLabel(s.ref), title }) : pageLabel(s.ref);
      if (s.node.title !== tip) s.node.title = tip;
    }
    if (current !== this.lastCurrent) {
      this.lastCurrent = current;
      this.shells.find((s) => String(s.ref) === current)?.node.scrollIntoView({ block: "nearest", inline: "nearest" });
    }
  }

  private rebuild(refs: PageRef[]): void {
    const d = this.ctx.store.doc;
    this.observer.disconnect();
    const width = Math.round((THUMB_HEIGHT * d.pageWidth) / d.pageHeight);
    this.shells = refs.map((ref) => {
      const canvas = h("div", { class: "thumb-page" });
      canvas.style.width = `${width}px`;
      canvas.style.height = `${THUMB_HEIGHT}px`;
      const node = h(
        "button",
        { type: "button", class: "thumb", title: pageLabel(ref) },
        canvas,
        h("span", { class: "thumb-label", text: typeof ref === "number" ? String(ref + 1) : pageLabel(ref) }),
      );
      // Pages of one spread stand together; a gap separates spreads.
      if (ref === "coverPage" || ref === "backCover" || ref % 2 === 0) node.classList.add("spread-start");
      node.addEventListener("click", () => run(this.ctx, gotoPage, ref));
      if (typeof ref === "number") node.dataset.index = String(ref);
      return { ref, node, canvas, drawn: null, visible: false };
    });
    this.track.replaceChildren(...this.shells.map((s) => s.node));
    for (const s of this.shells) this.observer.observe(s.node);
  }

  // ---- moving a page by dragging its thumbnail ----

  private dragStart(e: PointerEvent): void {
    const node = (e.target as HTMLElement).closest<HTMLElement>(".thumb[data-index]");
    if (e.button !== 0 || !node) return;
    const from = Number(node.dataset.index);
    this.drag = { from, pointer: e.pointerId, startX: e.clientX, dragging: false, to: from, lastX: e.clientX };
    this.swallowClick = false;
  }

  private dragMove(e: PointerEvent): void {
    const d = this.drag;
    if (!d || e.pointerId !== d.pointer) return;
    if (!d.dragging) {
      if (Math.abs(e.clientX - d.startX) < DRAG_START) return;
      d.dragging = true;
      this.track.setPointerCapture(e.pointerId);
      this.track.classList.add("dragging-page");
      this.autoScroll(d);
    }
    d.lastX = e.clientX;
    this.markDrop(d);
  }

  /** While a page is dragged near an end of the strip, the strip scrolls that way. */
  private autoScroll(d: PageDrag): void {
    requestAnimationFrame(() => {
      if (this.drag !== d) return;
      const r = this.scroller.getBoundingClientRect();
      const step = d.lastX < r.left + SCROLL_ZONE ? -12 : d.lastX > r.right - SCROLL_ZONE ? 12 : 0;
      if (step) {
        const before = this.scroller.scrollLeft;
        this.scroller.scrollLeft += step;
        if (this.scroller.scrollLeft !== before) this.markDrop(d);
      }
      this.autoScroll(d);
    });
  }

  private markDrop(d: PageDrag): void {
    const clientX = d.lastX;
    // The gap the pointer is over: before the first numbered page whose middle is right of it.
    const numbered = this.shells.filter((s) => typeof s.ref === "number");
    let gap = numbered.findIndex((s) => {
      const r = s.node.getBoundingClientRect();
      return clientX < r.left + r.width / 2;
    });
    if (gap < 0) gap = numbered.length;
    d.to = gap > d.from ? gap - 1 : gap;
    numbered.forEach((s, i) => {
      s.node.classList.toggle("drop-before", i === gap && d.to !== d.from);
      s.node.classList.toggle("drop-after", gap === numbered.length && i === numbered.length - 1 && d.to !== d.from);
      s.node.classList.toggle("moving", i === d.from);
    });
  }

  private dragEnd(e: PointerEvent, drop: boolean): void {
    const d = this.drag;
    if (!d || e.pointerId !== d.pointer) return;
    this.drag = null;
    if (!d.dragging) return;
    if (this.track.hasPointerCapture(e.pointerId)) this.track.releasePointerCapture(e.pointerId);
    this.track.classList.remove("dragging-page");
    for (const s of this.shells) s.node.classList.remove("drop-before", "drop-after", "moving");
    this.swallowClick = true;
    if (drop && d.to !== d.from) run(this.ctx, movePage, { from: d.from, to: d.to });
  }

  private redrawChanged(): void {
    for (const s of this.shells) if (s.visible) this.draw(s);
  }

  private draw(shell: Shell): void {
    const d = this.ctx.store.doc;
    const rec = getPage(d, shell.ref);
    if (!rec || rec === shell.drawn) return;
    shell.drawn = rec;
    const inner = h("div", { class: "thumb-inner" });
    inner.style.width = `${d.pageWidth}px`;
    inner.style.height = `${d.pageHeight}px`;
    inner.style.transform = `scale(${THUMB_HEIGHT / d.pageHeight})`;
    inner.style.backgroundColor = rec.bgColor || "#fff";
    const bg = shownBackground(d, shell.ref);
    if (bg) inner.style.backgroundImage = `url("${libraryUrl(bg)}")`;
    for (const e of rec.elements) {
      const box = h("div", { class: `tb-el tb-${e.type}` });
      Object.assign(box.style, {
        left: `${e.x}px`,
        top: `${e.y}px`,
        width: `${e.width}px`,
        height: `${e.height}px`,
        opacity: String(e.opacity),
        transform: e.rotation ? `rotate(${e.rotation}deg)` : "",
      });
      const pic =
        e.type === "picture" || e.type === "button"
          ? e.name
          : e.type === "video"
            ? e.video.picture
            : e.type === "flash" || e.type === "spceffectFlash"
              ? e.flash.picture
              : "";
      // A template page looks as it does on the page: every slot, drawn by the shared renderer.
      if (e.type === "pageTemplet" && e.template) box.append(templateBody(e.template, e.width, e.height));
      if (pic) box.style.backgroundImage = `url("${libraryUrl(pic)}")`;
      if (e.type === "text") box.style.color = e.text.color;
      inner.append(box);
    }
    shell.canvas.replaceChildren(inner);
  }
}
