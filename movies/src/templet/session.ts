// What the template-editor movie does with the maker's messages, apart from drawing:
//   templetData (onInitTempletData) -> load the template -> FSCommand "onGetTempletElements"
//   editItemMessage n                -> select the n-th slot
//   addFile addPicturePanePic        -> the picture goes into the selected picture slot
//   addFile onCharacterPanelColorChange -> the colour goes to the selected text or colour slot
//   priviewType priview / onTempletOk -> preview / FSCommand "onTempletOk" with the template data
import { paramValue, parseCommandMessage, buildCommandMessage } from "../shared/command";
import { normalizeColor } from "../shared/style";
import { parseTemplate, serializeTemplate, SlotKind } from "../shared/templet";
import type { TemplateData, TemplateSlot } from "../shared/templet";
import { parseXml, XmlParseError } from "../shared/xml";
import type { XmlNode } from "../shared/xml";
import { t } from "../shared/i18n";
import { CommandName, DescriptionRequest, FsCommand, Param } from "@generated/protocol";
import type { FsCommandName } from "@generated/protocol";

export interface TempletHost {
  fscommand(command: FsCommandName, argument: string): void;
  /** Reads a file of the resources folder by its library-relative path. */
  loadText(path: string): Promise<string>;
}

/**
 * "changed": an edit made in the movie's own controls, which already show it (only the page is
 * drawn again, so typing keeps its place); "filled": the slot changed from outside its controls
 * (a picture or colour from the maker, a picture removed), so its controls are drawn again too.
 */
export type SessionEvent = "loaded" | "changed" | "filled" | "selected" | "preview" | "failed";

export class TempletSession {
  template: TemplateData | null = null;
  selected = -1;
  previewing = false;
  picturePath = "";
  flashPath = "";
  /** Why the template could not be loaded; the maker's data then goes back untouched. */
  failure = "";
  private original = "";
  private prolog: XmlNode[] = [];
  private epilog: XmlNode[] = [];
  private loadCount = 0;
  private readonly listeners = new Set<(e: SessionEvent) => void>();

  constructor(private readonly host: TempletHost) {}

  subscribe(listener: (e: SessionEvent) => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  private emit(e: SessionEvent): void {
    for (const l of this.listeners) l(e);
  }

  /** "clsCommunicateToVc.templetData": the maker's template-load message. */
  async onTempletData(value: string): Promise<void> {
    const message = parseCommandMessage(value);
    if (message.name !== CommandName.onInitTempletData) return;
    const load = ++this.loadCount;
    this.picturePath = paramValue(message, Param.picturePath);
    this.flashPath = paramValue(message, Param.flashPath);
    let text = message.groups[0]?.templetData ?? "";
    if (text.trim() === "" && this.flashPath) {
      try {
        text = await this.host.loadText(this.flashPath);
      } catch (e) {
        text = "";
        this.failure = t("无法读取模板文件 {file}（{reason}）。", { file: this.flashPath, reason: e instanceof Error ? e.message : String(e) });
      }
      if (load !== this.loadCount) return; // a newer load message came meanwhile
    }
    this.original = text;
    this.selected = -1;
    this.previewing = false;
    try {
      if (text.trim() === "") throw new XmlParseError(this.failure || "the maker sent no template");
      const doc = parseXml(text);
      this.template = parseTemplate(text);
      this.prolog = doc.prolog;
      this.epilog = doc.epilog;
      this.failure = "";
    } catch (e) {
      this.template = null;
      this.failure = e instanceof XmlParseError ? t("无法读取这个页模板：{reason}", { reason: e.message }) : String(e);
      this.emit("failed");
      // The maker still fills its list from what it was given; an unreadable text gives it none.
      this.host.fscommand(FsCommand.onGetTempletElements, text);
      return;
    }
    this.emit("loaded");
    this.host.fscommand(FsCommand.onGetTempletElements, this.data());
  }

  /**
   * The finished template data; the maker's own text when it could not be read. It travels inside
   * the maker's messages, so it carries no XML declaration (which may only start a document).
   */
  data(): string {
    if (!this.template) return this.original;
    const notDeclaration = (n: XmlNode) => !(n.kind === "instruction" && n.target.toLowerCase() === "xml");
    return serializeTemplate(this.template, { prolog: this.prolog.filter(notDeclaration), epilog: this.epilog });
  }

  get selectedSlot(): TemplateSlot | undefined {
    return this.template?.slots[this.selected];
  }

  /** "clsCommunicateToVc.editItemMessage": the slot number, counted as the maker counts them. */
  onEditItem(value: string): void {
    const n = /^\s*\d+/.test(value) ? Number.parseInt(value, 10) : Number.NaN;
    if (!this.template || !(n >= 0 && n < this.template.slots.length)) return;
    this.select(n);
  }

  select(n: number): void {
    if (!this.template || n < -1 || n >= this.template.slots.length) return;
    this.selected = n;
    this.emit("selected");
  }

  /** "clsCommunicateToVc.addFile": a picture or a colour from the maker. */
  onAddFile(value: string): void {
    const message = parseCommandMessage(value);
    const given = paramValue(message, Param.picturePath);
    if (message.name === CommandName.addPicturePanePic) this.putPicture(given);
    else if (message.name === CommandName.onCharacterPanelColorChange) this.putColor(given);
  }

  /** Puts a picture into the selected picture slot, or the first empty one when none is selected. */
  putPicture(path: string): boolean {
    if (!this.template || !path) return false;
    let slot = this.selectedSlot;
    if (!slot || slot.kind !== SlotKind.picture) {
      const i = this.template.slots.findIndex((s) => s.kind === SlotKind.picture && s.picture.picPath === "");
      if (i < 0) return false;
      this.selected = i;
      slot = this.template.slots[i];
    }
    slot.picture.picPath = path;
    slot.isUse = true;
    this.emit("filled");
    return true;
  }

  /** Colours the selected text slot's text, or the selected colour block. */
  putColor(value: string): boolean {
    const color = normalizeColor(value);
    const slot = this.selectedSlot;
    if (!color || !slot) return false;
    if (slot.kind === SlotKind.text) slot.text.color = color;
    else if (slot.kind === SlotKind.color) slot.color.color = color;
    else return false;
    this.emit("filled");
    return true;
  }

  /** "clsCommunicateToVc.priviewType". */
  onPriviewType(value: string): void {
    if (value === DescriptionRequest.priview) {
      this.previewing = !this.previewing;
      this.emit("preview");
    } else if (value === DescriptionRequest.onTempletOk) {
      this.host.fscommand(FsCommand.onTempletOk, this.data());
    }
  }

  /** Empties the selected picture slot. */
  removePicture(): void {
    const slot = this.selectedSlot;
    if (!slot || slot.kind !== SlotKind.picture || !slot.picture.picPath) return;
    slot.picture.picPath = "";
    this.emit("filled");
  }

  /** The movie's own requests to the maker: a picture from the library, a colour. */
  askForPicture(): void {
    this.host.fscommand(FsCommand.message, buildCommandMessage(CommandName.onPicturePanelAddPic));
  }

  askForColor(): void {
    this.host.fscommand(FsCommand.message, buildCommandMessage(CommandName.onGetTextColor));
  }

  /** Moves the selected slot by whole template pixels, kept inside the page. */
  nudge(dx: number, dy: number): void {
    const t = this.template;
    this.edit((slot) => {
      if (!t) return;
      slot.x = Math.max(0, Math.min(t.width - slot.width, slot.x + dx));
      slot.y = Math.max(0, Math.min(t.height - slot.height, slot.y + dy));
    });
  }

  /** Any edit made in the movie's own controls goes through here. */
  edit(change: (slot: TemplateSlot) => void): void {
    const slot = this.selectedSlot;
    if (!slot) return;
    change(slot);
    this.emit("changed");
  }
}
