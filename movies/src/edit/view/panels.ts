// The panel beside the spread: what the author can add and change for the current edit type, the
// selected elements' properties, and the page's backgrounds and music.

import { parseTemplate, parseTemplateList } from "../../shared/templet";
import type { TemplateData } from "../../shared/templet";
import { DEFAULT_TEXT_STYLE } from "../../shared/style";
import { newElement } from "../../shared/description";
import { run } from "../action";
import type { ActionContext } from "../action";
import { addElements } from "../actions/addElements";
import { changeElements } from "../actions/changeElements";
import { bringForward, bringToFront, sendBackward, sendToBack } from "../actions/reorder";
import { setBackground, BACKGROUND_LABELS } from "../actions/setBackground";
import { setPageColour } from "../actions/setPageColour";
import { setPageTitle } from "../actions/magazineSettings";
import type { BackgroundSlot } from "../actions/setBackground";
import { transform } from "../actions/transform";
import { arrange, ARRANGEMENT_LABELS } from "../actions/align";
import type { Arrangement } from "../actions/align";
import type { Imports } from "../imports";
import { allRefs, getPage, keyElement, pageLabel, refText } from "../model";
import type { ElementRecord } from "../model";
import { Binder, button, field, numberInput, section, segmented, select, slider, textInput, toggle } from "./controls";
import { h } from "./dom";
import { templateBody, typeName } from "./elementView";
import { t } from "../../shared/i18n";
import { EditType, editTypeLabel } from "@generated/protocol";

const ENTRANCES = (): [string, string][] => [
  ["none", t("无")],
  ["fade", t("淡入")],
  ["flyLeft", t("从左飞入")],
  ["flyRight", t("从右飞入")],
  ["flyTop", t("从上飞入")],
  ["flyBottom", t("从下飞入")],
  ["zoom", t("放大出现")],
  ["spin", t("旋转进入")],
];

export interface TemplateEntry {
  file: string;
  title: string;
  kind: string;
  data?: TemplateData | null;
}

export interface PanelServices {
  imports: Imports;
  fonts: () => string[];
  loadText: (path: string) => Promise<string>;
  previewEntrance: (keys: readonly string[]) => void;
  startTextEdit: (key: string) => void;
}

export class Panel {
  readonly root = h("aside", { class: "panel" });
  private binder = new Binder();
  private structure = "";
  private templates: TemplateEntry[] | null = null;
  private templatesLoading = false;
  /** Text style for the next new text. */
  private nextStyle = { ...DEFAULT_TEXT_STYLE };

  constructor(
    private readonly ctx: ActionContext,
    private readonly services: PanelServices,
  ) {}

  render(): void {
    const { store } = this.ctx;
    const sel = store.selectedElements();
    const key = [
      store.view.editType,
      store.currentPage().key,
      String(store.view.page), // the page's label changes when it moves
      sel.map((e) => `${e.key}:${e.type}:${e.button.action}`).join(","),
      this.templates ? this.templates.length : -1,
      store.view.editType === EditType.ordering
        ? store
            .currentPage()
            .elements.map((e) => e.key)
            .join(",")
        : "",
    ].join("|");
    if (key !== this.structure) {
      this.structure = key;
      this.build(sel);
    }
    this.binder.syncAll();
  }

  private build(sel: ElementRecord[]): void {
    this.binder.reset();
    const type = this.ctx.store.view.editType;
    const parts: (HTMLElement | null)[] = [h("h2", { class: "panel-title", text: editTypeLabel(type) ?? t("编辑") })];
    parts.push(this.typeSection(type, sel));
    if (sel.length > 0) parts.push(this.geometrySection(sel));
    parts.push(this.pageSection());
    this.root.replaceChildren(...parts.filter((p): p is HTMLElement => p !== null));
  }

  // ---- helpers ----

  private change(label: string, change: (e: ElementRecord) => Partial<ElementRecord>, live = false, keys?: readonly string[]): void {
    run(this.ctx, changeElements, { label, change, keys, mergeKey: live ? `panel:${label}` : undefined });
    if (!live) this.ctx.store.endMerge();
  }

  private first(): ElementRecord | undefined {
    return this.ctx.store.selectedElements()[0];
  }

  // ---- sections by edit type ----

  private typeSection(type: number, sel: ElementRecord[]): HTMLElement | null {
    const imports = this.services.imports;
    const b = this.binder;
    switch (type) {
      case EditType.picture: {
        const pics = sel.filter((e) => e.type === "picture");
        return section(
          t("图片"),
          h("p", { class: "hint", text: t("从图片库添加照片和插图，可一次选择多张。") }),
          button(t("添加图片…"), () => imports.request("picture"), { primary: true, icon: "picture" }),
          pics.length === 1 ? button(t("更换图片…"), () => imports.request("picture", { kind: "replace", elementKey: pics[0]!.key })) : null,
        );
      }
      case EditType.flash: {
        const clips = sel.filter((e) => e.type === "flash" || e.type === "spceffectFlash");
        return section(
          t("FLASH 动画"),
          button(t("添加 FLASH…"), () => imports.request("flash"), { primary: true, icon: "flash" }),
          clips.length > 0
            ? toggle(
                b,
                t("作为特效层（点击可穿透）"),
                () => this.first()?.type === "spceffectFlash",
                (v) =>
                  this.change(
                    t("特效层"),
                    () => ({ type: v ? "spceffectFlash" : "flash" }),
                    false,
                    clips.map((c) => c.key),
                  ),
              )
            : null,
          clips.length > 0
            ? toggle(
                b,
                t("循环播放"),
                () => this.first()?.flash.loop ?? true,
                (v) =>
                  this.change(
                    t("循环"),
                    (e) => ({ flash: { ...e.flash, loop: v } }),
                    false,
                    clips.map((c) => c.key),
                  ),
              )
            : null,
        );
      }
      case EditType.video: {
        const videos = sel.filter((e) => e.type === "video");
        return section(
          t("视频"),
          h("p", { class: "hint", text: t("视频会在后台转换，完成后自动放到发起添加的页面上。") }),
          button(t("添加视频…"), () => imports.request("video"), { primary: true, icon: "video" }),
          videos.length > 0
            ? toggle(
                b,
                t("翻到此页时自动播放"),
                () => this.first()?.video.autoplay ?? false,
                (v) =>
                  this.change(
                    t("自动播放"),
                    (e) => ({ video: { ...e.video, autoplay: v } }),
                    false,
                    videos.map((x) => x.key),
                  ),
              )
            : null,
          videos.length > 0
            ? toggle(
                b,
                t("循环播放"),
                () => this.first()?.video.loop ?? false,
                (v) =>
                  this.change(
                    t("循环"),
                    (e) => ({ video: { ...e.video, loop: v } }),
                    false,
                    videos.map((x) => x.key),
                  ),
              )
            : null,
        );
      }
      case EditType.audio: {
        const sounds = sel.filter((e) => e.type === "audio");
        return section(
          t("音频"),
          button(t("添加音频…"), () => imports.request("music"), { primary: true, icon: "audio" }),
          sounds.length > 0
            ? toggle(
                b,
                t("翻到此页时自动播放"),
                () => this.first()?.audio.autoplay ?? false,
                (v) =>
                  this.change(
                    t("自动播放"),
                    (e) => ({ audio: { ...e.audio, autoplay: v } }),
                    false,
                    sounds.map((x) => x.key),
                  ),
              )
            : null,
          sounds.length > 0
            ? toggle(
                b,
                t("循环播放"),
                () => this.first()?.audio.loop ?? false,
                (v) =>
                  this.change(
                    t("循环"),
                    (e) => ({ audio: { ...e.audio, loop: v } }),
                    false,
                    sounds.map((x) => x.key),
                  ),
              )
            : null,
          sounds.length > 0
            ? toggle(
                b,
                t("在页面上显示播放按钮"),
                () => this.first()?.audio.showControl ?? true,
                (v) =>
                  this.change(
                    t("播放按钮"),
                    (e) => ({ audio: { ...e.audio, showControl: v } }),
                    false,
                    sounds.map((x) => x.key),
                  ),
              )
            : null,
        );
      }
      case EditType.text:
        return this.textSection(sel.filter((e) => e.type === "text"));
      case EditType.button:
        return this.buttonSection(sel.filter((e) => e.type === "button"));
      case EditType.effects:
        return this.effectSection(sel);
      case EditType.ordering:
        return this.orderSection();
      case EditType.pageTemplate:
        return this.templateSection(sel.filter((e) => e.type === "pageTemplet"));
      default:
        return section(editTypeLabel(type) ?? t("编辑"), h("p", { class: "hint", text: t("这项功能在本版本中不可用。请从上方选择其他编辑类型。") }));
    }
  }

  private textSection(texts: ElementRecord[]): HTMLElement {
    const b = this.binder;
    const keys = texts.map((t) => t.key);
    const style = () => (texts.length > 0 ? (this.first()?.text ?? this.nextStyle) : this.nextStyle);
    const setStyle = (label: string, patch: Partial<ElementRecord["text"]>, live = false) => {
      if (keys.length === 0) {
        this.nextStyle = { ...this.nextStyle, ...patch };
        this.binder.syncAll();
        return;
      }
      this.change(label, (e) => ({ text: { ...e.text, ...patch } }), live, keys);
    };
    const fonts = this.services.fonts();
    const addText = () => {
      const d = this.ctx.store.doc;
      const colour = this.services.imports.nextTextColor;
      const e = keyElement(
        newElement("text", { x: Math.round(d.pageWidth * 0.15), y: Math.round(d.pageHeight * 0.4), width: Math.round(d.pageWidth * 0.7), height: 80 }),
      );
      const text = { ...e.text, ...this.nextStyle, color: colour ?? this.nextStyle.color, content: t("双击输入文字") };
      run(this.ctx, addElements, { elements: [{ ...e, text }], label: t("添加文字") });
      this.services.startTextEdit(e.key);
    };
    return section(
      t("文字"),
      button(t("添加文字"), addText, { primary: true, icon: "text" }),
      texts.length === 1 ? button(t("编辑文字"), () => this.services.startTextEdit(texts[0]!.key)) : null,
      h("p", { class: "hint", text: texts.length ? t("双击页面上的文字即可直接修改。") : t("以下格式用于新添加的文字。") }),
      field(
        t("字体"),
        select(
          b,
          fonts.map((f) => [f, f]),
          () => style().font,
          (v) => setStyle(t("字体"), { font: v }),
        ),
        true,
      ),
      h(
        "div",
        { class: "row" },
        field(
          t("字号"),
          numberInput(
            b,
            () => style().size,
            (v) => setStyle(t("字号"), { size: Math.max(4, Math.min(400, v)) }),
            { min: 4, max: 400 },
          ),
        ),
        field(
          t("颜色"),
          h(
            "div",
            { class: "colour-field" },
            (() => {
              const sw = h("button", { type: "button", class: "swatch", title: t("选择颜色…") });
              sw.addEventListener("click", () => this.services.imports.request("textColor", { kind: "color", elementKeys: keys }));
              b.add({ sync: () => (sw.style.background = style().color) });
              return sw;
            })(),
          ),
        ),
      ),
      field(
        t("对齐"),
        segmented(
          b,
          [
            ["left", t("左"), t("左对齐")],
            ["center", t("中"), t("居中")],
            ["right", t("右"), t("右对齐")],
            ["justify", t("齐"), t("两端对齐")],
          ],
          () => style().align,
          (v) => setStyle(t("对齐"), { align: v as ElementRecord["text"]["align"] }),
        ),
        true,
      ),
      field(
        t("行距"),
        slider(
          b,
          () => style().lineSpacing,
          (v, live) => setStyle(t("行距"), { lineSpacing: v }, live),
          0.8,
          3,
          0.1,
          (v) => t("{n} 倍", { n: v.toFixed(1) }),
        ),
        true,
      ),
      h(
        "div",
        { class: "row" },
        toggle(
          b,
          t("粗体"),
          () => style().bold,
          (v) => setStyle(t("粗体"), { bold: v }),
        ),
        toggle(
          b,
          t("斜体"),
          () => style().italic,
          (v) => setStyle(t("斜体"), { italic: v }),
        ),
        toggle(
          b,
          t("下划线"),
          () => style().underline,
          (v) => setStyle(t("下划线"), { underline: v }),
        ),
      ),
    );
  }

  private buttonSection(buttons: ElementRecord[]): HTMLElement {
    const b = this.binder;
    const imports = this.services.imports;
    const keys = buttons.map((x) => x.key);
    const one = buttons.length === 1 ? buttons[0]! : undefined;
    const d = this.ctx.store.doc;
    const parts: (HTMLElement | null)[] = [button(t("添加按钮图片…"), () => imports.request("buttonPicture"), { primary: true, icon: "button" })];
    if (one) {
      parts.push(button(t("更换按钮图片…"), () => imports.request("buttonPicture", { kind: "replace", elementKey: one.key })));
      parts.push(
        field(
          t("点击后"),
          select(
            b,
            [
              ["none", t("无动作")],
              ["gotoPage", t("跳转到页面")],
              ["openUrl", t("打开网址")],
              ["playSound", t("播放声音")],
            ],
            () => this.first()?.button.action ?? "none",
            (v) =>
              this.change(
                t("按钮动作"),
                (e) => ({
                  button: {
                    ...e.button,
                    action: v as ElementRecord["button"]["action"],
                    // A new page jump starts at the first page (the back cover when there is none).
                    page: v === "gotoPage" && !e.button.page ? (d.pages.length > 0 ? "0" : "backCover") : e.button.page,
                  },
                }),
                false,
                keys,
              ),
          ),
          true,
        ),
      );
      if (one.button.action === "gotoPage") {
        parts.push(
          field(
            t("页面"),
            select(
              b,
              allRefs(d).map((r) => [refText(r), pageLabel(r)]),
              () => this.first()?.button.page ?? "",
              (v) => this.change(t("按钮动作"), (e) => ({ button: { ...e.button, page: v } }), false, keys),
            ),
            true,
          ),
        );
      } else if (one.button.action === "openUrl") {
        parts.push(
          field(
            t("网址"),
            textInput(
              b,
              () => this.first()?.button.url ?? "",
              (v) => {
                const url = v.trim();
                // The players open only http and https addresses; a bare address gets http://.
                const full = url && !/^https?:\/\//i.test(url) ? `http://${url}` : url;
                this.change(t("按钮动作"), (e) => ({ button: { ...e.button, url: full } }), false, keys);
              },
              "http://",
            ),
            true,
          ),
        );
      } else if (one.button.action === "playSound") {
        const sound = getPage(d, this.ctx.store.view.page)?.elements.find((e) => e.type === "audio" && e.id === one.button.sound);
        parts.push(h("p", { class: "hint", text: sound ? t("声音：{name}", { name: sound.name }) : t("还没有选择声音。") }));
        parts.push(button(t("选择声音…"), () => imports.request("music", { kind: "buttonSound", elementKey: one.key })));
      }
    } else if (buttons.length === 0) {
      parts.push(h("p", { class: "hint", text: t("选中页面上的按钮，设置点击后的动作。") }));
    }
    return section(t("按钮"), ...parts);
  }

  private effectSection(sel: ElementRecord[]): HTMLElement {
    const b = this.binder;
    const keys = sel.map((e) => e.key);
    if (sel.length === 0) return section(t("进场特效"), h("p", { class: "hint", text: t("选中页面上的元素，为它设置翻到此页时的进场动画。") }));
    return section(
      t("进场特效"),
      field(
        t("动画"),
        select(
          b,
          ENTRANCES(),
          () => this.first()?.entrance.kind ?? "none",
          (v) => this.change(t("进场特效"), (e) => ({ entrance: { ...e.entrance, kind: v } }), false, keys),
        ),
        true,
      ),
      field(
        t("时长"),
        slider(
          b,
          () => this.first()?.entrance.duration ?? 0.6,
          (v, live) => this.change(t("特效时长"), (e) => ({ entrance: { ...e.entrance, duration: v } }), live, keys),
          0.1,
          5,
          0.1,
          (v) => t("{n} 秒", { n: v.toFixed(1) }),
        ),
        true,
      ),
      field(
        t("延迟"),
        slider(
          b,
          () => this.first()?.entrance.delay ?? 0,
          (v, live) => this.change(t("特效延迟"), (e) => ({ entrance: { ...e.entrance, delay: v } }), live, keys),
          0,
          10,
          0.1,
          (v) => t("{n} 秒", { n: v.toFixed(1) }),
        ),
        true,
      ),
      button(t("预览动画"), () => this.services.previewEntrance(keys), { icon: "play" }),
    );
  }

  private orderSection(): HTMLElement {
    const { store } = this.ctx;
    const list = h("ol", { class: "layers" });
    const elements = store.currentPage().elements;
    for (let i = elements.length - 1; i >= 0; i--) {
      const e = elements[i]!;
      const item = h(
        "li",
        { "data-key": e.key },
        h("span", { class: `layer-type t-${e.type}`, text: typeName(e.type) }),
        h("span", { class: "layer-name", text: e.type === "text" ? e.text.content.slice(0, 24) : (e.name.split("\\").pop() ?? "") }),
      );
      item.addEventListener("click", (ev) => {
        const sel = store.view.selection;
        store.setView({ selection: ev.shiftKey ? (sel.includes(e.key) ? sel.filter((k) => k !== e.key) : [...sel, e.key]) : [e.key] });
      });
      this.binder.add({ sync: () => item.classList.toggle("on", store.view.selection.includes(e.key)) });
      list.append(item);
    }
    return section(
      t("排序"),
      h("div", { class: "row wrap" }, ...[bringToFront, bringForward, sendBackward, sendToBack].map((a) => button(a.label, () => run(this.ctx, a, undefined)))),
      h("p", { class: "hint", text: t("列表上方的元素显示在最上层。") }),
      list,
    );
  }

  private templateSection(selected: ElementRecord[]): HTMLElement {
    if (!this.templates && !this.templatesLoading) void this.loadTemplates();
    const imports = this.services.imports;
    const grid = h("div", { class: "templet-grid" });
    if (!this.templates) grid.append(h("p", { class: "hint", text: t("正在读取页模板…") }));
    else if (this.templates.length === 0) grid.append(h("p", { class: "hint", text: t("没有找到页模板。") }));
    for (const entry of this.templates ?? []) {
      const preview = h("div", { class: "templet-preview" });
      if (entry.data) {
        const body = templateBody(entry.data, 96, Math.round((96 * entry.data.height) / Math.max(1, entry.data.width)));
        preview.append(body);
      }
      // The list keeps our templates' titles as written; they are shown in the maker's language.
      const title = t(entry.title);
      const card = h("button", { type: "button", class: "templet-card", title }, preview, h("span", { text: title || entry.file }));
      card.addEventListener("click", () => {
        if (entry.data) imports.useTemplate(entry.file, entry.data);
      });
      card.disabled = !entry.data;
      grid.append(card);
    }
    const one = selected.length === 1 ? selected[0]! : undefined;
    return section(
      t("页模板"),
      h("p", { class: "hint", text: t("选择一个模板，它会铺满当前页面（替换页面原有的模板），然后在模板编辑器里放入图片和文字。") }),
      one ? button(t("编辑选中的页模板…"), () => imports.editTemplate(one.key), { primary: true }) : null,
      grid,
    );
  }

  private async loadTemplates(): Promise<void> {
    this.templatesLoading = true;
    const found: TemplateEntry[] = [];
    try {
      for (const t of parseTemplateList(await this.services.loadText("pageTemplets/templets.xml"))) found.push({ ...t });
    } catch {
      // No catalogue: the panel says there are no templates.
    }
    await Promise.all(
      found.map(async (t) => {
        try {
          t.data = parseTemplate(await this.services.loadText(t.file.replace(/\\/g, "/")));
        } catch {
          t.data = null;
        }
      }),
    );
    this.templates = found;
    this.templatesLoading = false;
    this.render();
  }

  // ---- common sections ----

  private geometrySection(sel: ElementRecord[]): HTMLElement {
    const b = this.binder;
    const keys = sel.map((e) => e.key);
    const geo = (name: "x" | "y" | "width" | "height" | "rotation") =>
      numberInput(
        b,
        () => (sel.length === 1 ? (this.first()?.[name] ?? null) : null),
        (v) => {
          const e = this.first();
          if (!e) return;
          const box = {
            x: e.x,
            y: e.y,
            width: e.width,
            height: e.height,
            rotation: e.rotation,
            [name]: name === "width" || name === "height" ? Math.max(1, v) : v,
          };
          run(this.ctx, transform, { boxes: { [e.key]: box }, gesture: `panel-${name}-${Date.now()}` });
          this.ctx.store.endMerge();
        },
      );
    return section(
      sel.length === 1 ? `${typeName(sel[0]!.type)}` : t("已选 {n} 个元素", { n: sel.length }),
      sel.length === 1
        ? h(
            "div",
            { class: "grid4" },
            field("X", geo("x")),
            field("Y", geo("y")),
            field(t("宽"), geo("width")),
            field(t("高"), geo("height")),
            field(t("旋转"), geo("rotation")),
          )
        : this.arrangeButtons(sel.length),
      field(
        t("不透明度"),
        slider(
          b,
          () => Math.round((this.first()?.opacity ?? 1) * 100),
          (v, live) => this.change(t("不透明度"), () => ({ opacity: v / 100 }), live, keys),
          0,
          100,
          1,
          (v) => `${Math.round(v)}%`,
        ),
        true,
      ),
    );
  }

  /** Lines the selected elements up, or spaces them evenly (three or more). */
  private arrangeButtons(count: number): HTMLElement {
    const one = (how: Arrangement, icon: string) => {
      const b = h(
        "button",
        { type: "button", class: "arrange", title: ARRANGEMENT_LABELS()[how], "data-arrange": how },
        h("span", { class: `icon icon-${icon}` }),
        h("span", { text: ARRANGEMENT_LABELS()[how] }),
      );
      b.disabled = how.startsWith("distribute") && count < 3;
      b.addEventListener("click", () => run(this.ctx, arrange, how));
      return b;
    };
    return h(
      "div",
      { class: "arrange-grid" },
      one("left", "align-left"),
      one("centre", "align-centre"),
      one("right", "align-right"),
      one("top", "align-top"),
      one("middle", "align-middle"),
      one("bottom", "align-bottom"),
      one("distributeX", "distribute-x"),
      one("distributeY", "distribute-y"),
    );
  }

  private pageSection(): HTMLElement {
    const { store } = this.ctx;
    const imports = this.services.imports;
    const ref = store.view.page;
    const row = (slot: BackgroundSlot, kind: "picture" | "music") => {
      const name = h("span", { class: "bg-name" });
      this.binder.add({
        sync: () => {
          const v = getPage(store.doc, store.view.page)?.[slot] ?? "";
          name.textContent = v ? (v.split("\\").pop() ?? v) : t("无");
          name.title = v;
        },
      });
      return h(
        "div",
        { class: "bg-row" },
        h("span", { class: "field-label", text: BACKGROUND_LABELS()[slot] }),
        name,
        button(t("选择…"), () => imports.request(kind, { kind: "background", slot })),
        button(t("清除"), () => run(this.ctx, setBackground, { slot, path: "" })),
      );
    };
    return section(
      t("页面：{page}", { page: pageLabel(ref) }),
      field(
        t("页面标题"),
        textInput(
          this.binder,
          () => getPage(store.doc, store.view.page)?.title ?? "",
          (v) => run(this.ctx, setPageTitle, { title: v.trim() }),
          t("阅读器目录和缩略图里显示"),
        ),
        true,
      ),
      row("leftBg", "picture"),
      row("rightBg", "picture"),
      h("p", { class: "hint", text: t("页面在跨页左边时用左页背景，在右边时用右页背景。") }),
      row("musicBg", "music"),
      (() => {
        const input = h("input", { type: "color", class: "page-colour" });
        input.addEventListener("input", () => run(this.ctx, setPageColour, { colour: input.value.toLowerCase() }));
        input.addEventListener("change", () => store.endMerge());
        this.binder.add({ sync: () => (input.value = getPage(store.doc, store.view.page)?.bgColor ?? "#ffffff") });
        return h("div", { class: "bg-row" }, h("span", { class: "field-label", text: t("页面底色") }), input);
      })(),
    );
  }
}
