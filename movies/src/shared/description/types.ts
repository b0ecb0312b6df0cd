// The magazine description's records and vocabulary (format: docs/description-format.md).
import type { TextStyle } from "../style";
import type { TemplateData } from "../templet";
import type { XmlElement, XmlNode } from "../xml";
import { DescriptionElement, DescriptionElementType, DescriptionFormat } from "@generated/protocol";
import { FORMAT_VERSION } from "../migrations";

export { FORMAT_VERSION };

export const ROOT_NAME: string = DescriptionElement.magazine;
export const DEFAULT_PAGE_WIDTH: number = DescriptionFormat.pageWidth;
export const DEFAULT_PAGE_HEIGHT: number = DescriptionFormat.pageHeight;

/** Element types the movies know; any other text is kept and shown as an unknown element. */
export const ElementTypes = [
  DescriptionElementType.picture,
  DescriptionElementType.flash,
  DescriptionElementType.video,
  DescriptionElementType.audio,
  DescriptionElementType.text,
  DescriptionElementType.button,
  DescriptionElementType.effectFlash,
  DescriptionElementType.pageTemplate,
] as const;
export type KnownElementType = (typeof ElementTypes)[number];

/** A page reference: "coverPage", "backCover", or a page index from 0 in decimal. */
export type PageRef = string;

export interface Entrance {
  /** "none", "fade", "flyLeft", "flyRight", "flyTop", "flyBottom", "zoom", "spin"; others carried. */
  kind: string;
  /** Seconds. */
  duration: number;
  /** Seconds after the page is shown. */
  delay: number;
}

export type ButtonAction = "none" | "gotoPage" | "openUrl" | "playSound";

export interface ButtonProps {
  action: ButtonAction;
  /** gotoPage: the page to show. */
  page: PageRef;
  /** openUrl: the address, opened outside the magazine. */
  url: string;
  /** playSound: the id of an audio element of the magazine whose sound plays. */
  sound: string;
}

export interface VideoProps {
  /** "2": the players' own controls, no template file; other values name a player template file. */
  templateType: string;
  templateName: string;
  /** The still picture shown in the editor (not published). */
  picture: string;
  autoplay: boolean;
  loop: boolean;
}

export interface AudioProps {
  autoplay: boolean;
  loop: boolean;
  /** False: the sound has no control on the page (played by a button or on entry). */
  showControl: boolean;
}

export interface FlashProps {
  /** The clip's still picture, shown in the editor (not published). */
  picture: string;
  loop: boolean;
}

export interface PageElement {
  /** The "elementType" text. */
  type: string;
  id: string;
  /** Library-relative path of the element's file ("" for text). */
  name: string;
  x: number;
  y: number;
  width: number;
  height: number;
  /** Degrees, clockwise, about the box's centre. */
  rotation: number;
  /** 0 (invisible) to 1 (opaque). */
  opacity: number;
  text: TextStyle & { content: string };
  button: ButtonProps;
  video: VideoProps;
  audio: AudioProps;
  flash: FlashProps;
  entrance: Entrance;
  /** The template data of a "pageTemplet" element; null for other types or when it has none. */
  template: TemplateData | null;
  raw: XmlElement;
}

export type PageKind = typeof DescriptionElement.coverPage | typeof DescriptionElement.page | typeof DescriptionElement.backCover;

export interface Page {
  kind: PageKind;
  title: string;
  /** Background picture when the page is on the left of a spread. */
  leftBg: string;
  /** Background picture when the page is on the right of a spread. */
  rightBg: string;
  /** Background music while the page is shown. */
  musicBg: string;
  /** Background colour under the pictures. */
  bgColor: string;
  /** Drawing order: the first is at the bottom. */
  elements: PageElement[];
  raw: XmlElement;
}

export interface CatalogueEntry {
  title: string;
  page: PageRef;
  raw: XmlElement;
}

export interface Magazine {
  /** The version the text was written in (0 when it said none), before migration. */
  readVersion: number;
  title: string;
  pageWidth: number;
  pageHeight: number;
  direction: "ltr" | "rtl";
  cover: Page | null;
  pages: Page[];
  backCover: Page | null;
  catalogue: CatalogueEntry[];
  raw: XmlElement;
  prolog: XmlNode[];
  epilog: XmlNode[];
}

export class DescriptionError extends Error {
  override name = "DescriptionError";
}
