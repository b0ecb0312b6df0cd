// The template editor's window: the page with its slots on the left, the selected slot's
// controls on the right. Every change goes through the session; this file only draws and forwards.
import { renderSlot } from "../shared/render-template";
import { libraryUrl } from "../shared/resources";
import { SlotKind } from "../shared/templet";
import type { PictureFit, TemplateSlot } from "../shared/templet";
import type { TextAlign } from "../shared/style";
import type { TempletSession } from "./session";
import { t } from "../shared/i18n";

const FONTS = ["Noto Sans CJK SC", "Noto Serif CJK SC", "Noto Sans CJK TC", "Noto Sans", "Noto Serif", "DejaVu Sans", "DejaVu Serif"];
const KIND_NAMES = (): Record<number, string> => ({ 1: t("图片"), 2: t("文字"), 3: t("色块") });

function h<K extends keyof HTMLElementTagNameMap>(
  tag: K,
  props: Partial<HTMLElementTagNameMap[K]> & { className?: string } = {},
  ...children: (Node | string)[]
): HTMLElementTagNameMap[K] {
  const el = document.createElement(tag);
  Object.assign(el, props);
  for (const c of children) el.append(c);
  return el;
}

/** The file name of a stored picture path ("pictureLib\\b.png" -> "b.png"). */
export function pictureName(path: string): string {
  return path.split(/[\\/]/).pop() ?? "";
}

export class TempletView {
  private readonly stageWrap = h("div", { className: "stage-wrap" });
  private readonly stage = h("div", { className: "stage" });
  private readonly inspector = h("aside", { className: "inspector" });
  private readonly notice = h("div", { className: "notice", hidden: true });
  private scale = 1;

  constructor(
    root: HTMLElement,
    private readonly session: TempletSession,
  ) {
    this.stageWrap.append(this.stage);
    root.append(h("div", { className: "app" }, this.stageWrap, this.inspector), this.notice);
    session.subscribe((e) => {
      if (e === "changed") this.drawStage();
      else this.draw();
    });
    window.addEventListener("resize", () => this.drawStage());
    // Arrow keys move the selected slot by one pixel, by ten with Shift; not while typing.
    window.addEventListener("keydown", (ev) => {
      const typing = ev.target instanceof HTMLElement && /^(INPUT|TEXTAREA|SELECT)$/.test(ev.target.tagName);
      const step = ev.shiftKey ? 10 : 1;
      const move: Record<string, [number, number]> = { ArrowLeft: [-step, 0], ArrowRight: [step, 0], ArrowUp: [0, -step], ArrowDown: [0, step] };
      if (typing || this.session.previewing || !move[ev.key] || !this.session.selectedSlot) return;
      ev.preventDefault();
      this.session.nudge(...move[ev.key]);
    });
    this.stageWrap.addEventListener("pointerdown", (ev) => {
      if (ev.target === this.stageWrap) session.select(-1);
    });
    this.draw();
  }

  private draw(): void {
    document.body.classList.toggle("previewing", this.session.previewing);
    this.notice.hidden = !this.session.failure;
    this.notice.textContent = this.session.failure;
    this.drawStage();
    this.drawInspector();
  }

  private drawStage(): void {
    const tpl = this.session.template;
    this.stage.replaceChildren();
    if (!tpl) {
      this.stage.style.width = this.stage.style.height = "0";
      return;
    }
    const room = this.stageWrap.getBoundingClientRect();
    this.scale = Math.max(0.1, Math.min((room.width - 24) / tpl.width, (room.height - 24) / tpl.height));
    Object.assign(this.stage.style, {
      width: `${tpl.width}px`,
      height: `${tpl.height}px`,
      background: tpl.background,
      transform: `scale(${this.scale})`,
    });
    // The page's own background picture, when the editing movie sent one, lies under the slots.
    if (this.session.picturePath) {
      this.stage.style.backgroundImage = `url("${libraryUrl(this.session.picturePath).replace(/"/g, "%22")}")`;
      this.stage.style.backgroundSize = "100% 100%";
    }
    this.stageWrap.style.setProperty("--stage-w", `${tpl.width * this.scale}px`);
    this.stageWrap.style.setProperty("--stage-h", `${tpl.height * this.scale}px`);
    const editing = !this.session.previewing;
    tpl.slots.forEach((slot, i) => {
      const el = renderSlot(slot, { editing });
      if (editing) {
        el.classList.toggle("selected", i === this.session.selected);
        el.title = t(slot.elementName);
        el.addEventListener("pointerdown", (ev) => this.startDrag(ev, i, el));
        if (i === this.session.selected) {
          const grip = h("div", { className: "grip", title: t("拖动改变大小") });
          grip.addEventListener("pointerdown", (ev) => this.startDrag(ev, i, el, true));
          el.append(grip);
        }
      }
      this.stage.append(el);
    });
  }

  // Moving and resizing follow the pointer on the slot's own element; the session hears the end.
  private startDrag(ev: PointerEvent, index: number, el: HTMLElement, resize = false): void {
    ev.stopPropagation();
    ev.preventDefault();
    if (this.session.selected !== index) {
      this.session.select(index);
      return;
    }
    const slot = this.session.template!.slots[index];
    const start = { x: ev.clientX, y: ev.clientY, sx: slot.x, sy: slot.y, w: slot.width, h: slot.height };
    const target = ev.currentTarget as HTMLElement;
    target.setPointerCapture(ev.pointerId);
    const t = this.session.template!;
    const move = (e: PointerEvent) => {
      const dx = Math.round((e.clientX - start.x) / this.scale);
      const dy = Math.round((e.clientY - start.y) / this.scale);
      if (resize) {
        slot.width = Math.max(8, Math.min(t.width - slot.x, start.w + dx));
        slot.height = Math.max(8, Math.min(t.height - slot.y, start.h + dy));
        el.style.width = `${slot.width}px`;
        el.style.height = `${slot.height}px`;
      } else {
        slot.x = Math.max(0, Math.min(t.width - slot.width, start.sx + dx));
        slot.y = Math.max(0, Math.min(t.height - slot.height, start.sy + dy));
        el.style.left = `${slot.x}px`;
        el.style.top = `${slot.y}px`;
      }
    };
    const end = () => {
      target.removeEventListener("pointermove", move);
      target.removeEventListener("pointerup", end);
      target.removeEventListener("pointercancel", end);
      this.session.edit(() => {});
    };
    target.addEventListener("pointermove", move);
    target.addEventListener("pointerup", end);
    target.addEventListener("pointercancel", end);
  }

  private drawInspector(): void {
    const s = this.session;
    this.inspector.replaceChildren();
    if (!s.template) return;
    const slot = s.selectedSlot;
    // A template keeps its title, slot names and hints as written; ours are shown in the maker's language.
    this.inspector.append(h("h2", { textContent: t(s.template.title) || s.template.name || t("页模板") }));
    if (!slot) {
      this.inspector.append(h("p", { className: "hint", textContent: t("单击页面上的位置，或在左边的列表里选择一项，然后填入内容。") }));
      return;
    }
    this.inspector.append(
      h("h3", { textContent: t(slot.elementName) || slot.metadataIdentifier }),
      h("p", { className: "kind", textContent: KIND_NAMES()[slot.kind] ?? t("类型 {kind}", { kind: slot.kind }) }),
    );
    if (slot.reserve) this.inspector.append(h("p", { className: "hint", textContent: t(slot.reserve) }));
    if (slot.kind === SlotKind.picture) this.pictureControls(slot);
    else if (slot.kind === SlotKind.text) this.textControls(slot);
    else if (slot.kind === SlotKind.color) this.colorControls(slot);
  }

  private button(label: string, action: () => void): HTMLButtonElement {
    const b = h("button", { type: "button", textContent: label });
    b.addEventListener("click", action);
    return b;
  }

  private field(label: string, control: HTMLElement): HTMLLabelElement {
    return h("label", { className: "field" }, h("span", { textContent: label }), control);
  }

  private pictureControls(slot: TemplateSlot): void {
    const fit = h("select");
    for (const [value, text] of [
      ["cover", t("填满位置")],
      ["contain", t("完整显示")],
      ["fill", t("拉伸")],
    ]) {
      fit.append(h("option", { value, textContent: text, selected: slot.picture.fit === value }));
    }
    fit.addEventListener("change", () => this.session.edit((sl) => (sl.picture.fit = fit.value as PictureFit)));
    this.inspector.append(
      this.button(t("选择图片…"), () => this.session.askForPicture()),
      this.field(t("填充方式"), fit),
      h("p", { className: "path", textContent: pictureName(slot.picture.picPath) || t("还没有图片"), title: slot.picture.picPath }),
    );
    if (slot.picture.picPath) {
      this.inspector.append(this.button(t("移除图片"), () => this.session.removePicture()));
    }
  }

  private textControls(slot: TemplateSlot): void {
    const text = h("textarea", { value: slot.text.text, rows: 6, placeholder: t(slot.reserve) });
    text.addEventListener("input", () => this.session.edit((sl) => (sl.text.text = text.value)));
    const font = h("select");
    for (const f of new Set([slot.text.font, ...FONTS])) font.append(h("option", { value: f, textContent: f, selected: f === slot.text.font }));
    font.addEventListener("change", () => this.session.edit((sl) => (sl.text.font = font.value)));
    const size = h("input", { type: "number", min: "6", max: "200", value: String(slot.text.size) });
    size.addEventListener("input", () => {
      const n = Number(size.value);
      if (n >= 6 && n <= 200) this.session.edit((sl) => (sl.text.size = n));
    });
    const spacing = h("input", { type: "number", min: "0.8", max: "3", step: "0.1", value: String(slot.text.lineSpacing) });
    spacing.addEventListener("input", () => {
      const n = Number(spacing.value);
      if (n >= 0.8 && n <= 3) this.session.edit((sl) => (sl.text.lineSpacing = n));
    });
    const align = h("div", { className: "segmented" });
    for (const [value, label] of [
      ["left", t("左")],
      ["center", t("中")],
      ["right", t("右")],
      ["justify", t("齐")],
    ] as [TextAlign, string][]) {
      const b = this.button(label, () => {
        this.session.edit((sl) => (sl.text.align = value));
        for (const c of align.children) c.classList.toggle("on", c === b);
      });
      b.classList.toggle("on", slot.text.align === value);
      align.append(b);
    }
    const toggles = h("div", { className: "segmented" });
    for (const [key, label] of [
      ["bold", t("粗体")],
      ["italic", t("斜体")],
      ["underline", t("下划线")],
    ] as const) {
      const b = this.button(label, () => {
        this.session.edit((sl) => (sl.text[key] = !sl.text[key]));
        b.classList.toggle("on", slot.text[key]);
      });
      b.classList.toggle("on", slot.text[key]);
      toggles.append(b);
    }
    const swatch = h("span", { className: "swatch" });
    swatch.style.background = slot.text.color;
    this.inspector.append(
      this.field(t("文字"), text),
      this.field(t("字体"), font),
      this.field(t("字号"), size),
      this.field(t("行距"), spacing),
      align,
      toggles,
      h(
        "div",
        { className: "row" },
        this.button(t("颜色…"), () => this.session.askForColor()),
        swatch,
      ),
    );
  }

  private colorControls(slot: TemplateSlot): void {
    const opacity = h("input", { type: "range", min: "0", max: "1", step: "0.05", value: String(slot.color.opacity) });
    opacity.addEventListener("input", () => this.session.edit((sl) => (sl.color.opacity = Number(opacity.value))));
    const swatch = h("span", { className: "swatch" });
    swatch.style.background = slot.color.color;
    this.inspector.append(
      h(
        "div",
        { className: "row" },
        this.button(t("颜色…"), () => this.session.askForColor()),
        swatch,
      ),
      this.field(t("不透明度"), opacity),
    );
  }
}
