// The spread on screen: the pages side by side at the chosen zoom, their elements, and everything
// the mouse does on them (select, box-select, move, resize, rotate, guides, text editing in place).

import { libraryUrl } from "../../shared/resources";
import { run } from "../action";
import type { ActionContext } from "../action";
import { changeElements } from "../actions/changeElements";
import { gotoPage } from "../actions/gotoPage";
import { transform } from "../actions/transform";
import { bounds, intersects, resizeBox, rotationTowards, snapMove, snapResize } from "../geometry";
import type { Box, Guide, Handle } from "../geometry";
import { getPage, pageLabel, shownBackground, spreadOf } from "../model";
import type { ElementRecord, PageRecord, PageRef } from "../model";
import { h } from "./dom";
import { applyBox, createElementNode, styleText, updateElementNode } from "./elementView";
import { NextFrame } from "./nextFrame";
import { t } from "../../shared/i18n";

const HANDLES: Handle[] = ["nw", "n", "ne", "e", "se", "s", "sw", "w"];
const SNAP_SCREEN_PX = 6;
const MARGIN = 32;

interface PageView {
  ref: PageRef;
  record: PageRecord;
  root: HTMLElement; // the page
  layer: HTMLElement; // its elements
  overlay: HTMLElement; // selection, handles, guides
  nodes: Map<string, { node: HTMLElement; rec: ElementRecord }>;
}

type Gesture =
  | { kind: "move"; id: string; ref: PageRef; startX: number; startY: number; start: Record<string, Box>; moved: boolean; narrowTo: string | null }
  | { kind: "resize"; id: string; ref: PageRef; handle: Handle; startX: number; startY: number; start: Box; key: string }
  | { kind: "rotate"; id: string; ref: PageRef; start: Box; key: string }
  | { kind: "box"; ref: PageRef; x0: number; y0: number; band: HTMLElement; additive: readonly string[] };

let gestureCounter = 0;

export class Stage {
  readonly root: HTMLElement;
  private readonly scaler: HTMLElement;
  private readonly sizer: HTMLElement;
  private pages: PageView[] = [];
  private spreadKey = "";
  private scale = 1;
  private gesture: Gesture | null = null;
  private guides: Guide[] = [];
  private readonly frame = new NextFrame(() => this.render());
  /** Called when the author starts editing a text in place (the maker is told: edit type 10). */
  onTextEditStart: () => void = () => {};

  constructor(private readonly ctx: ActionContext) {
    this.scaler = h("div", { class: "scaler" });
    this.sizer = h("div", { class: "sizer" }, this.scaler);
    this.root = h("div", { class: "stage", tabindex: "-1" }, this.sizer);
    this.root.addEventListener("pointerdown", (e) => this.pointerDown(e));
    this.root.addEventListener("pointermove", (e) => this.pointerMove(e));
    this.root.addEventListener("pointerup", (e) => this.pointerUp(e));
    this.root.addEventListener("pointercancel", (e) => this.pointerUp(e));
    this.root.addEventListener("dblclick", (e) => this.doubleClick(e));
    this.root.addEventListener(
      "wheel",
      (e) => {
        if (!e.ctrlKey) return;
        e.preventDefault();
        const z = Math.max(0.1, Math.min(4, this.scale * (e.deltaY < 0 ? 1.1 : 1 / 1.1)));
        this.ctx.store.setView({ zoom: Math.round(z * 100) / 100 });
      },
      { passive: false },
    );
    new ResizeObserver(() => this.schedule()).observe(this.root);
  }

  /** The scale on screen (page pixels to screen pixels). */
  get currentScale(): number {
    return this.scale;
  }

  schedule(): void {
    this.frame.schedule();
  }

  render(): void {
    const { store } = this.ctx;
    const d = store.doc;
    const spread = spreadOf(d, store.view.page);
    const sides: (PageRef | null)[] = [spread.left, spread.right];
    const key = sides.map((s) => (s === null ? "-" : (getPage(d, s)?.key ?? "?"))).join("|") + `|${d.pageWidth}x${d.pageHeight}`;
    if (key !== this.spreadKey) this.build(sides);
    this.fit();
    for (const pv of this.pages) {
      const rec = getPage(d, pv.ref);
      if (!rec) continue;
      if (rec !== pv.record) this.updatePage(pv, rec);
      pv.root.classList.toggle("current", pv.ref === store.view.page);
    }
    this.drawOverlay();
  }

  private build(sides: (PageRef | null)[]): void {
    const d = this.ctx.store.doc;
    this.spreadKey = sides.map((s) => (s === null ? "-" : (getPage(d, s)?.key ?? "?"))).join("|") + `|${d.pageWidth}x${d.pageHeight}`;
    this.scaler.replaceChildren();
    this.pages = [];
    for (const ref of sides) {
      if (ref === null) {
        // The facing side of a lone page: the other cover or the blank facing page.
        const blank = h("div", { class: "page blank" }, h("span", { text: "" }));
        blank.style.width = `${d.pageWidth}px`;
        blank.style.height = `${d.pageHeight}px`;
        if (sides.every((s) => s === null || typeof s !== "number")) blank.classList.add("invisible");
        this.scaler.append(blank);
        continue;
      }
      const record = getPage(d, ref)!;
      const layer = h("div", { class: "layer" });
      const overlay = h("div", { class: "overlay" });
      const root = h("div", { class: "page", "data-ref": String(ref) }, layer, overlay, h("div", { class: "page-label", text: pageLabel(ref) }));
      root.style.width = `${d.pageWidth}px`;
      root.style.height = `${d.pageHeight}px`;
      const pv: PageView = { ref, record, root, layer, overlay, nodes: new Map() };
      this.scaler.append(root);
      this.pages.push(pv);
      this.fillPage(pv, record);
    }
  }

  private fillPage(pv: PageView, rec: PageRecord): void {
    const bg = shownBackground(this.ctx.store.doc, pv.ref);
    pv.root.style.backgroundColor = rec.bgColor || "#ffffff";
    pv.root.style.backgroundImage = bg ? `url("${libraryUrl(bg)}")` : "";
    pv.root.classList.toggle("has-music", rec.musicBg !== "");
    for (const e of rec.elements) {
      const node = createElementNode(e);
      pv.layer.append(node);
      pv.nodes.set(e.key, { node, rec: e });
    }
    pv.record = rec;
  }

  private updatePage(pv: PageView, rec: PageRecord): void {
    const prev = pv.record;
    if (prev.leftBg !== rec.leftBg || prev.rightBg !== rec.rightBg || prev.bgColor !== rec.bgColor || prev.musicBg !== rec.musicBg) {
      const bg = shownBackground(this.ctx.store.doc, pv.ref);
      pv.root.style.backgroundColor = rec.bgColor || "#ffffff";
      pv.root.style.backgroundImage = bg ? `url("${libraryUrl(bg)}")` : "";
      pv.root.classList.toggle("has-music", rec.musicBg !== "");
    }
    if (prev.elements !== rec.elements) {
      const seen = new Set<string>();
      for (const e of rec.elements) {
        seen.add(e.key);
        const have = pv.nodes.get(e.key);
        if (!have) {
          const node = createElementNode(e);
          pv.nodes.set(e.key, { node, rec: e });
        } else if (have.rec !== e) {
          // The text being typed is its own drawing: only its box follows the record.
          if (e.key === this.ctx.store.view.editingText) applyBox(have.node, e);
          else updateElementNode(have.node, have.rec, e);
          have.rec = e;
        }
      }
      for (const [key, { node }] of pv.nodes) {
        if (!seen.has(key)) {
          node.remove();
          pv.nodes.delete(key);
        }
      }
      // Drawing order: put nodes in the order of the records, touching the DOM only where it differs.
      const layerNodes = pv.layer.children;
      rec.elements.forEach((e, i) => {
        const node = pv.nodes.get(e.key)!.node;
        if (layerNodes[i] !== node) pv.layer.insertBefore(node, layerNodes[i] ?? null);
      });
    }
    pv.record = rec;
  }

  private fit(): void {
    const { store } = this.ctx;
    const d = store.doc;
    const width = d.pageWidth * 2;
    const height = d.pageHeight;
    const availW = Math.max(100, this.root.clientWidth - MARGIN * 2);
    const availH = Math.max(100, this.root.clientHeight - MARGIN * 2);
    const fitScale = Math.min(availW / width, availH / height);
    this.scale = store.view.zoom > 0 ? store.view.zoom : Math.max(0.1, Math.round(fitScale * 1000) / 1000);
    this.scaler.style.transform = `scale(${this.scale})`;
    this.scaler.style.setProperty("--inv", String(1 / this.scale));
    this.sizer.style.width = `${width * this.scale}px`;
    this.sizer.style.height = `${height * this.scale}px`;
    this.scaler.style.width = `${width}px`;
    this.scaler.style.height = `${height}px`;
  }

  // ---- selection overlay ----

  private drawOverlay(): void {
    const { store } = this.ctx;
    const selected = new Set(store.view.selection);
    for (const pv of this.pages) {
      pv.overlay.replaceChildren();
      if (pv.ref !== store.view.page) continue;
      const rec = getPage(store.doc, pv.ref)!;
      const sel = rec.elements.filter((e) => selected.has(e.key));
      for (const e of sel) {
        const frame = h("div", { class: sel.length === 1 ? "sel single" : "sel", "data-key": e.key });
        Object.assign(frame.style, {
          left: `${e.x}px`,
          top: `${e.y}px`,
          width: `${e.width}px`,
          height: `${e.height}px`,
          transform: e.rotation ? `rotate(${e.rotation}deg)` : "",
        });
        if (sel.length === 1 && store.view.editingText !== e.key) {
          for (const handle of HANDLES) frame.append(h("div", { class: `handle h-${handle}`, "data-handle": handle }));
          frame.append(h("div", { class: "rotator", "data-handle": "rotate" }));
        }
        pv.overlay.append(frame);
      }
      for (const g of this.guides) {
        const line = h("div", { class: `guide guide-${g.axis}` });
        if (g.axis === "x") line.style.left = `${g.at}px`;
        else line.style.top = `${g.at}px`;
        pv.overlay.append(line);
      }
      if (this.gesture?.kind === "box" && this.gesture.ref === pv.ref) pv.overlay.append(this.gesture.band);
    }
  }

  // ---- pointer ----

  private pageAt(target: EventTarget | null): PageView | undefined {
    const el = (target as HTMLElement | null)?.closest?.(".page");
    return this.pages.find((p) => p.root === el);
  }

  /** A screen point in a page's own pixels. */
  private toPage(pv: PageView, clientX: number, clientY: number): { x: number; y: number } {
    const r = pv.root.getBoundingClientRect();
    return { x: (clientX - r.left) / this.scale, y: (clientY - r.top) / this.scale };
  }

  private pointerDown(ev: PointerEvent): void {
    if (ev.button !== 0) return;
    const { store } = this.ctx;
    const target = ev.target as HTMLElement;
    if (target.closest(".el-editing")) return; // the text being typed takes its own clicks
    this.finishTextEdit();
    const pv = this.pageAt(target);
    if (!pv) {
      if (!target.closest(".page")) store.setView({ selection: [] });
      return;
    }
    if (pv.ref !== store.view.page) run(this.ctx, gotoPage, pv.ref);
    const handle = (target.closest("[data-handle]") as HTMLElement | null)?.dataset.handle;
    const frameKey = (target.closest(".sel") as HTMLElement | null)?.dataset.key;
    const elKey = frameKey ?? (target.closest(".el") as HTMLElement | null)?.dataset.key;
    const rec = getPage(store.doc, pv.ref)!;
    this.root.setPointerCapture(ev.pointerId);
    ev.preventDefault();
    this.root.focus({ preventScroll: true });
    const id = `g${++gestureCounter}`;
    if (handle && frameKey) {
      const e = rec.elements.find((x) => x.key === frameKey)!;
      const start = boxOf(e);
      this.gesture =
        handle === "rotate"
          ? { kind: "rotate", id, ref: pv.ref, start, key: e.key }
          : { kind: "resize", id, ref: pv.ref, handle: handle as Handle, startX: ev.clientX, startY: ev.clientY, start, key: e.key };
      return;
    }
    if (elKey) {
      let selection = store.view.selection;
      if (ev.shiftKey || ev.ctrlKey || ev.metaKey) {
        selection = selection.includes(elKey) ? selection.filter((k) => k !== elKey) : [...selection, elKey];
      } else if (!selection.includes(elKey)) {
        selection = [elKey];
      }
      // A plain click on one of several selected elements selects it alone, unless it starts a drag.
      const narrowTo = !(ev.shiftKey || ev.ctrlKey || ev.metaKey) && selection.length > 1 ? elKey : null;
      store.setView({ selection });
      if (!selection.includes(elKey)) return;
      const start: Record<string, Box> = {};
      for (const e of rec.elements) if (selection.includes(e.key)) start[e.key] = boxOf(e);
      this.gesture = { kind: "move", id, ref: pv.ref, startX: ev.clientX, startY: ev.clientY, start, moved: false, narrowTo };
      return;
    }
    // Empty page: a selection box.
    const p = this.toPage(pv, ev.clientX, ev.clientY);
    const additive = ev.shiftKey ? store.view.selection : [];
    this.gesture = { kind: "box", ref: pv.ref, x0: p.x, y0: p.y, band: h("div", { class: "band" }), additive };
    store.setView({ selection: additive });
  }

  private pointerMove(ev: PointerEvent): void {
    const g = this.gesture;
    if (!g) return;
    const { store } = this.ctx;
    const pv = this.pages.find((p) => p.ref === g.ref);
    if (!pv) return;
    if (g.kind === "move") {
      const dx = (ev.clientX - g.startX) / this.scale;
      const dy = (ev.clientY - g.startY) / this.scale;
      if (!g.moved && Math.hypot(dx, dy) * this.scale < 3) return;
      g.moved = true;
      const keys = Object.keys(g.start);
      const moved = keys.map((k) => ({ ...g.start[k]!, x: g.start[k]!.x + dx, y: g.start[k]!.y + dy }));
      let fx = 0;
      let fy = 0;
      this.guides = [];
      if (!ev.altKey) {
        const union = moved.map(bounds).reduce((a, b) => ({
          left: Math.min(a.left, b.left),
          top: Math.min(a.top, b.top),
          right: Math.max(a.right, b.right),
          bottom: Math.max(a.bottom, b.bottom),
        }));
        const lines = this.snapLines(pv, new Set(keys));
        const snap = snapMove(union, lines.x, lines.y, SNAP_SCREEN_PX / this.scale);
        fx = snap.dx;
        fy = snap.dy;
        this.guides = snap.guides;
      }
      const boxes: Record<string, Box> = {};
      keys.forEach((k, i) => (boxes[k] = { ...moved[i]!, x: Math.round(moved[i]!.x + fx), y: Math.round(moved[i]!.y + fy) }));
      run(this.ctx, transform, { boxes, gesture: g.id, label: t("移动") });
    } else if (g.kind === "resize") {
      const dx = (ev.clientX - g.startX) / this.scale;
      const dy = (ev.clientY - g.startY) / this.scale;
      let b = resizeBox(g.start, g.handle, dx, dy, ev.shiftKey);
      this.guides = [];
      if (!ev.altKey) {
        const lines = this.snapLines(pv, new Set([g.key]));
        const snap = snapResize(b, g.handle, lines.x, lines.y, SNAP_SCREEN_PX / this.scale, ev.shiftKey);
        b = snap.box;
        this.guides = snap.guides;
      }
      run(this.ctx, transform, { boxes: { [g.key]: b }, gesture: g.id, label: t("缩放") });
    } else if (g.kind === "rotate") {
      const p = this.toPage(pv, ev.clientX, ev.clientY);
      const rotation = rotationTowards(g.start, p.x, p.y, ev.shiftKey ? 15 : 0);
      run(this.ctx, transform, { boxes: { [g.key]: { ...g.start, rotation } }, gesture: g.id, label: t("旋转") });
    } else if (g.kind === "box") {
      const p = this.toPage(pv, ev.clientX, ev.clientY);
      const r = { left: Math.min(g.x0, p.x), top: Math.min(g.y0, p.y), right: Math.max(g.x0, p.x), bottom: Math.max(g.y0, p.y) };
      Object.assign(g.band.style, { left: `${r.left}px`, top: `${r.top}px`, width: `${r.right - r.left}px`, height: `${r.bottom - r.top}px` });
      const hit = getPage(store.doc, g.ref)!
        .elements.filter((e) => intersects(bounds(boxOf(e)), r))
        .map((e) => e.key);
      store.setView({ selection: [...new Set([...g.additive, ...hit])] });
    }
  }

  private pointerUp(ev: PointerEvent): void {
    const g = this.gesture;
    if (!g) return;
    if (this.root.hasPointerCapture(ev.pointerId)) this.root.releasePointerCapture(ev.pointerId);
    this.gesture = null;
    if (g.kind === "move" && !g.moved && g.narrowTo && ev.type === "pointerup") this.ctx.store.setView({ selection: [g.narrowTo] });
    this.guides = [];
    this.ctx.store.endMerge();
    this.schedule();
  }

  /** Lines a moving or resized box snaps to: the page's edges and middle, and the other elements' edges and middles. */
  private snapLines(pv: PageView, moving: Set<string>): { x: number[]; y: number[] } {
    const d = this.ctx.store.doc;
    const x = [0, d.pageWidth / 2, d.pageWidth];
    const y = [0, d.pageHeight / 2, d.pageHeight];
    for (const e of getPage(d, pv.ref)!.elements) {
      if (moving.has(e.key)) continue;
      const b = bounds(boxOf(e));
      x.push(b.left, (b.left + b.right) / 2, b.right);
      y.push(b.top, (b.top + b.bottom) / 2, b.bottom);
    }
    return { x, y };
  }

  // ---- text in place ----

  private doubleClick(ev: MouseEvent): void {
    const key = ((ev.target as HTMLElement).closest(".el-text")?.closest(".el") as HTMLElement | null)?.dataset.key;
    const sel = (ev.target as HTMLElement).closest(".sel") as HTMLElement | null;
    const k = key ?? sel?.dataset.key;
    if (!k) return;
    const e = this.ctx.store.currentPage().elements.find((x) => x.key === k);
    if (e?.type === "text") this.startTextEdit(e.key);
  }

  startTextEdit(key: string): void {
    const { store } = this.ctx;
    const pv = this.pages.find((p) => p.ref === store.view.page);
    const have = pv?.nodes.get(key);
    if (!pv || !have || have.rec.type !== "text") return;
    store.setView({ selection: [key], editingText: key });
    this.onTextEditStart();
    const node = have.node;
    const editor = h("div", { class: "el-text el-editing", contenteditable: "true", spellcheck: "false" });
    styleText(editor, have.rec.text);
    editor.textContent = have.rec.text.content;
    node.replaceChildren(editor);
    editor.addEventListener("input", () => {
      const content = editor.innerText.replace(/\r\n?/g, "\n").replace(/\n$/, "");
      run(this.ctx, changeElements, { label: t("编辑文字"), keys: [key], change: (e) => ({ text: { ...e.text, content } }), mergeKey: `text:${key}` });
    });
    editor.addEventListener("keydown", (e) => {
      e.stopPropagation();
      if (e.key === "Escape") this.finishTextEdit();
    });
    editor.focus();
    const range = document.createRange();
    range.selectNodeContents(editor);
    const s = getSelection();
    s?.removeAllRanges();
    s?.addRange(range);
  }

  finishTextEdit(): void {
    const { store } = this.ctx;
    const key = store.view.editingText;
    if (!key) return;
    store.endMerge();
    store.setView({ editingText: null });
    // The node is redrawn from its record.
    for (const pv of this.pages) {
      const have = pv.nodes.get(key);
      if (have) {
        have.node.remove();
        pv.nodes.delete(key);
        pv.record = { ...pv.record, elements: pv.record.elements.filter((e) => e.key !== key) };
      }
    }
    this.render();
  }
}

export function boxOf(e: ElementRecord): Box {
  return { x: e.x, y: e.y, width: e.width, height: e.height, rotation: e.rotation };
}
