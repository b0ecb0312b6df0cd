// Import requests to the maker and what the movie does with each answer.
//
// The movie asks with a "message" command; the maker opens its dialog and answers later through
// "addFile", once per chosen file, and for clips and videos only when their conversion is done
// (minutes later, when the author may be elsewhere). The movie remembers what each request was for
// (a new element, a background, a button's picture or sound, a text colour) and on which page. The
// maker's Insert menu comes in as a request of the movie's own (INSERT_OPERATIONS); an answer
// without any request places a new element on the page shown.

import { buildCommandMessage, paramValue, parseCommandMessage } from "../shared/command";
import type { CommandMessage } from "../shared/command";
import { CommandName, FsCommand, Param } from "@generated/protocol";
import type { CommandMessageName } from "@generated/protocol";
import { applyTemplateResult, editTemplateMessage, newElement, newTemplateElement } from "../shared/description";
import type { PageElement } from "../shared/description";
import type { TemplateData } from "../shared/templet";
import { normalizeColor } from "../shared/style";
import type { ActionContext } from "./action";
import { addElements } from "./actions/addElements";
import { changeElements } from "./actions/changeElements";
import { setBackground } from "./actions/setBackground";
import type { BackgroundSlot } from "./actions/setBackground";
import { findPage, getPage, keyElement, setPage, shownBackground, toMagazine } from "./model";
import type { ElementRecord, PageRef } from "./model";
import { t } from "../shared/i18n";

export type ImportKind = "picture" | "flash" | "video" | "music" | "buttonPicture" | "textColor";

/** Request name sent to the maker, and the name of its answer. */
export const REQUESTS: Record<ImportKind, { request: CommandMessageName; answer: CommandMessageName }> = {
  picture: { request: CommandName.onPicturePanelAddPic, answer: CommandName.addPicturePanePic },
  flash: { request: CommandName.onFlashPanelAddFlash, answer: CommandName.oFlashPanelAddFlash },
  video: { request: CommandName.onVideoPanelAddVideo, answer: CommandName.onVideoPanelAddVideo },
  music: { request: CommandName.onMusicPanelAddMusic, answer: CommandName.onMusicPanelAddMusic },
  buttonPicture: { request: CommandName.onButtonPanelAddPic, answer: CommandName.onButtonPanelAddPic },
  textColor: { request: CommandName.onGetTextColor, answer: CommandName.onCharacterPanelColorChange },
};

export type Intent =
  | { kind: "place" }
  | { kind: "background"; slot: BackgroundSlot }
  | { kind: "replace"; elementKey: string } // a new picture for a picture or a button
  | { kind: "buttonSound"; elementKey: string }
  | { kind: "color"; elementKeys: string[] }
  | { kind: "template"; elementKey: string };

interface Pending {
  intent: Intent;
  pageKey: string;
}

/** Natural size of a library picture, or null when it cannot be read. */
export type Measure = (path: string) => Promise<{ width: number; height: number } | null>;

export class Imports {
  private pending = new Map<string, Pending>();
  /** Colour chosen while no text was selected: the next new text takes it. */
  nextTextColor: string | null = null;

  constructor(
    private readonly ctx: ActionContext,
    private readonly measure: Measure = async () => null,
  ) {}

  request(kind: ImportKind, intent: Intent = { kind: "place" }): void {
    const { request, answer } = REQUESTS[kind];
    this.pending.set(answer, { intent, pageKey: this.ctx.store.currentPage().key });
    this.ctx.host.fscommand(FsCommand.message, buildCommandMessage(request));
  }

  /**
   * Lays a page template on the current page (in place of the page's template element if it has
   * one) and asks the maker's template editor to fill it; its answer is "onAddTempletData".
   */
  useTemplate(file: string, template: TemplateData): void {
    const store = this.ctx.store;
    // A copy: the catalogue's template stays as read, whatever becomes of the page's.
    const made = keyElement(newTemplateElement(toMagazine(store.doc), file, structuredClone(template)));
    const old = store.currentPage().elements.find((e) => e.type === "pageTemplet");
    if (old) {
      // The page's template is replaced where it lies in the drawing order.
      const page = store.currentPage();
      const elements = page.elements.map((e) => (e === old ? { ...made, key: old.key } : e));
      store.commit(t("更换页模板"), setPage(store.doc, store.view.page, { ...page, elements }), { selection: [old.key] });
      this.editTemplate(old.key);
      return;
    }
    addElements.perform(this.ctx, { elements: [made], label: t("添加页模板") });
    this.editTemplate(made.key);
  }

  /** Asks the maker's template editor to edit a page-template element of the current page. */
  editTemplate(elementKey: string): void {
    const store = this.ctx.store;
    const e = store.currentPage().elements.find((x) => x.key === elementKey);
    if (!e) return;
    this.pending.set(CommandName.onAddTempletData, { intent: { kind: "template", elementKey }, pageKey: store.currentPage().key });
    this.ctx.host.fscommand(FsCommand.message, editTemplateMessage(e, shownBackground(store.doc, store.view.page)));
  }

  /** "addFile": one answer of the maker. False when it is not an answer the movie can use. */
  answer(text: string): boolean {
    const cmd = parseCommandMessage(text);
    const pending = this.pending.get(cmd.name);
    const ref = this.pageOf(pending?.pageKey);
    const intent = pending?.intent ?? { kind: "place" };
    switch (cmd.name) {
      case CommandName.addPicturePanePic:
        return this.picture(cmd, intent, ref);
      case CommandName.onButtonPanelAddPic:
        return this.buttonPicture(cmd, intent, ref);
      case CommandName.onMusicPanelAddMusic:
        return this.music(cmd, intent, ref);
      case CommandName.oFlashPanelAddFlash: {
        const picture = paramValue(cmd, Param.picturePath);
        return this.place(ref, "flash", t("添加FLASH"), paramValue(cmd, Param.flashPath), picture, 0.6, (e) => ({ ...e, flash: { ...e.flash, picture } }));
      }
      case CommandName.onVideoPanelAddVideo: {
        const picture = paramValue(cmd, Param.picturePath);
        return this.place(ref, "video", t("添加视频"), paramValue(cmd, Param.videoPath), picture, 0.7, (e) => ({ ...e, video: { ...e.video, picture } }), {
          width: 320,
          height: 240,
        });
      }
      case CommandName.onCharacterPanelColorChange:
        return this.color(cmd, intent);
      case CommandName.onAddTempletData:
        return this.template(cmd, intent, ref);
      default:
        return false;
    }
  }

  /** The page an answer goes to: the page of its request while it exists, else the page shown. */
  private pageOf(pageKey: string | undefined): PageRef {
    const found = pageKey === undefined ? undefined : findPage(this.ctx.store.doc, pageKey);
    return found ?? this.ctx.store.view.page;
  }

  private picture(cmd: CommandMessage, intent: Intent, ref: PageRef): boolean {
    const path = paramValue(cmd, Param.picturePath);
    if (!path) return false;
    if (intent.kind === "background") {
      setBackground.perform(this.ctx, { slot: intent.slot, path, page: ref });
      return true;
    }
    if (intent.kind === "replace" && this.exists(ref, intent.elementKey)) {
      changeElements.perform(this.ctx, { label: t("更换图片"), page: ref, keys: [intent.elementKey], change: () => ({ name: path }) });
      return true;
    }
    return this.place(ref, "picture", t("添加图片"), path, path, 0.6);
  }

  private buttonPicture(cmd: CommandMessage, intent: Intent, ref: PageRef): boolean {
    const path = paramValue(cmd, Param.picturePath);
    if (!path) return false;
    if (intent.kind === "replace" && this.exists(ref, intent.elementKey)) {
      changeElements.perform(this.ctx, { label: t("更换按钮图片"), page: ref, keys: [intent.elementKey], change: () => ({ name: path }) });
      return true;
    }
    return this.place(ref, "button", t("添加按钮"), path, path, 0.3, undefined, { width: 120, height: 48 });
  }

  private music(cmd: CommandMessage, intent: Intent, ref: PageRef): boolean {
    const path = paramValue(cmd, Param.picturePath);
    if (!path) return false;
    if (intent.kind === "background") {
      setBackground.perform(this.ctx, { slot: "musicBg", path, page: ref });
      return true;
    }
    if (intent.kind === "buttonSound" && this.exists(ref, intent.elementKey)) {
      // A button plays the sound of an audio element: one without a control on the page is added.
      const page = getPage(this.ctx.store.doc, ref)!;
      let sound = page.elements.find((e) => e.type === "audio" && e.name === path && !e.audio.showControl);
      if (!sound) {
        sound = this.make("audio", path, { x: 0, y: 0, width: 48, height: 48 }, (e) => ({ ...e, audio: { ...e.audio, showControl: false } }));
        addElements.perform(this.ctx, { elements: [sound], page: ref, label: t("按钮动作"), select: false });
      }
      const soundId = sound.id;
      changeElements.perform(this.ctx, {
        label: t("按钮动作"),
        page: ref,
        keys: [intent.elementKey],
        change: (e) => ({ button: { ...e.button, action: "playSound", sound: soundId } }),
        mergeKey: `sound:${intent.elementKey}`,
      });
      return true;
    }
    return this.place(ref, "audio", t("添加音频"), path, "", 0, undefined, { width: 48, height: 48 });
  }

  private color(cmd: CommandMessage, intent: Intent): boolean {
    const colour = normalizeColor(paramValue(cmd, Param.picturePath));
    if (!colour) return false;
    const store = this.ctx.store;
    const keys = (intent.kind === "color" ? intent.elementKeys : store.view.selection).filter((k) =>
      store.currentPage().elements.some((e) => e.key === k && e.type === "text"),
    );
    if (keys.length === 0) {
      this.nextTextColor = colour;
      return true;
    }
    changeElements.perform(this.ctx, { label: t("文字颜色"), keys, change: (e) => ({ text: { ...e.text, color: colour } }) });
    return true;
  }

  private template(cmd: CommandMessage, intent: Intent, ref: PageRef): boolean {
    // A result without a request of ours: nothing tells which element it belongs to.
    if (intent.kind !== "template" || !this.exists(ref, intent.elementKey)) return false;
    const element = getPage(this.ctx.store.doc, ref)!.elements.find((e) => e.key === intent.elementKey)!;
    const filled: PageElement = { ...element };
    if (!applyTemplateResult(filled, cmd.value)) return false;
    changeElements.perform(this.ctx, { label: t("编辑页模板"), page: ref, keys: [intent.elementKey], change: () => ({ template: filled.template }) });
    return true;
  }

  private exists(ref: PageRef, key: string): boolean {
    return getPage(this.ctx.store.doc, ref)?.elements.some((e) => e.key === key) ?? false;
  }

  private make(
    type: string,
    name: string,
    box: { x: number; y: number; width: number; height: number },
    extra?: (e: ElementRecord) => ElementRecord,
  ): ElementRecord {
    const e = keyElement(newElement(type, box, name));
    return extra ? extra(e) : e;
  }

  /**
   * Places a new element where it hides least of what the page holds, nearest the page's middle
   * (each further file of one request thus beside the one before); a picture then takes its
   * natural size, shrunk to `fit` of the page.
   */
  private place(
    ref: PageRef,
    type: string,
    label: string,
    name: string,
    picture: string,
    fit: number,
    extra?: (e: ElementRecord) => ElementRecord,
    size = { width: 240, height: 180 },
  ): boolean {
    if (!name) return false;
    const d = this.ctx.store.doc;
    const el = this.make(type, name, { ...freePlace(d, getPage(d, ref)?.elements ?? [], size), ...size }, extra);
    // Placing and taking the picture's size are one undo step while nothing else happens between.
    addElements.perform(this.ctx, { elements: [el], page: ref, label, mergeKey: `place:${el.key}` });
    if (picture && fit > 0) void this.fitToPicture(el, ref, picture, fit, label);
    return true;
  }

  private async fitToPicture(el: ElementRecord, ref: PageRef, picture: string, fit: number, label: string): Promise<void> {
    const natural = await this.measure(picture);
    if (!natural || natural.width <= 0 || natural.height <= 0) return;
    const store = this.ctx.store;
    const page = getPage(store.doc, ref);
    // Only while the author has not touched the element since it was placed.
    if (!page || !page.elements.includes(el)) return;
    const d = store.doc;
    const scale = Math.min(1, (d.pageWidth * fit) / natural.width, (d.pageHeight * fit) / natural.height);
    const width = Math.round(natural.width * scale);
    const height = Math.round(natural.height * scale);
    const cx = el.x + el.width / 2;
    const cy = el.y + el.height / 2;
    // About the same middle, kept on the page where the picture fits it.
    const onPage = (at: number, side: number, room: number) => (side <= room ? Math.min(Math.max(0, at), room - side) : at);
    changeElements.perform(this.ctx, {
      label,
      mergeKey: `place:${el.key}`,
      page: ref,
      keys: [el.key],
      change: () => ({
        width,
        height,
        x: onPage(Math.round(cx - width / 2), width, d.pageWidth),
        y: onPage(Math.round(cy - height / 2), height, d.pageHeight),
      }),
    });
  }
}

interface Box {
  x: number;
  y: number;
  width: number;
  height: number;
}

const PLACE_STEP = 24;

/**
 * Where a new element of `size` goes on a page holding `others`: a place on a grid of the page
 * whose box covers no other's middle and whose middle lies under no other, then the one that
 * covers the least area of the others; nearest the page's middle among equals.
 */
export function freePlace(
  page: { pageWidth: number; pageHeight: number },
  others: readonly Box[],
  size: { width: number; height: number },
): { x: number; y: number } {
  const centre = (room: number, side: number) => Math.round((room - side) / 2);
  const offsets = (room: number, side: number) => {
    const free = Math.max(0, Math.floor((room - side) / 2 / PLACE_STEP));
    return Array.from({ length: 2 * free + 1 }, (_, i) => (i - free) * PLACE_STEP);
  };
  const inside = (x: number, y: number, b: Box) => x > b.x && x < b.x + b.width && y > b.y && y < b.y + b.height;
  const overlap = (a: Box, b: Box) =>
    Math.max(0, Math.min(a.x + a.width, b.x + b.width) - Math.max(a.x, b.x)) * Math.max(0, Math.min(a.y + a.height, b.y + b.height) - Math.max(a.y, b.y));
  let best = { x: centre(page.pageWidth, size.width), y: centre(page.pageHeight, size.height) };
  let bestScore = [Infinity, Infinity, Infinity];
  for (const dx of offsets(page.pageWidth, size.width)) {
    for (const dy of offsets(page.pageHeight, size.height)) {
      const box = { x: centre(page.pageWidth, size.width) + dx, y: centre(page.pageHeight, size.height) + dy, ...size };
      const mx = box.x + box.width / 2;
      const my = box.y + box.height / 2;
      const hides = others.filter((o) => inside(o.x + o.width / 2, o.y + o.height / 2, box) || inside(mx, my, o)).length;
      const score = [hides, others.reduce((sum, o) => sum + overlap(box, o), 0), dx * dx + dy * dy];
      const differs = score.findIndex((v, i) => v !== bestScore[i]);
      if (differs >= 0 && score[differs]! < bestScore[differs]!) {
        best = { x: box.x, y: box.y };
        bestScore = score;
      }
    }
  }
  return best;
}
