// Draws template data (a page laid out in slots) into the page: used by the template editor, the
// editing movie's template panel and the players. Positions are in template pixels; the caller
// scales the returned page box with CSS.
import { libraryUrl } from "./resources";
import { SlotKind } from "./templet";
import type { TemplateData, TemplateSlot } from "./templet";
import type { TextStyle } from "./style";
import { t } from "./i18n";

export interface RenderOptions {
  /** Turns a library-relative path into the URL to load; libraryUrl by default. */
  urlOf?: (path: string) => string;
  /** Editing: empty slots show their hint, unused slots are dimmed instead of hidden. */
  editing?: boolean;
}

const FONT_FALLBACK = `"Noto Sans CJK SC", "Noto Serif CJK SC", "WenQuanYi Zen Hei", sans-serif`;

// The author's font first, then the machine's CJK fonts; characters that could end the name are
// dropped.
function fontFamily(font: string): string {
  const clean = font.replace(/["\\;]/g, "").trim();
  return clean ? `"${clean}", ${FONT_FALLBACK}` : FONT_FALLBACK;
}

export function applyTextStyle(el: HTMLElement, s: TextStyle): void {
  el.style.fontFamily = fontFamily(s.font);
  el.style.fontSize = `${s.size}px`;
  el.style.color = s.color;
  el.style.textAlign = s.align;
  el.style.lineHeight = String(s.lineSpacing);
  el.style.fontWeight = s.bold ? "bold" : "normal";
  el.style.fontStyle = s.italic ? "italic" : "normal";
  el.style.textDecoration = s.underline ? "underline" : "none";
  el.style.writingMode = s.vertical ? "vertical-rl" : "horizontal-tb";
  el.style.whiteSpace = "pre-wrap";
  el.style.overflowWrap = "break-word";
  el.style.overflow = "hidden";
}

function withAlpha(color: string, opacity: number): string {
  const m = /^#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/i.exec(color);
  if (!m) return color;
  const a = Math.min(1, Math.max(0, opacity));
  return `rgba(${parseInt(m[1], 16)}, ${parseInt(m[2], 16)}, ${parseInt(m[3], 16)}, ${a})`;
}

function cssUrl(url: string): string {
  return `url("${url.replace(/["\\\n]/g, (c) => "\\" + c)}")`;
}

export function renderSlot(slot: TemplateSlot, options: RenderOptions = {}): HTMLElement {
  const urlOf = options.urlOf ?? libraryUrl;
  const el = document.createElement("div");
  el.className = "kovi-slot";
  el.dataset.slot = slot.metadataIdentifier;
  Object.assign(el.style, {
    position: "absolute",
    left: `${slot.x}px`,
    top: `${slot.y}px`,
    width: `${slot.width}px`,
    height: `${slot.height}px`,
    boxSizing: "border-box",
  });
  if (slot.kind === SlotKind.picture) {
    if (slot.picture.picPath) {
      el.style.backgroundImage = cssUrl(urlOf(slot.picture.picPath));
      el.style.backgroundSize = slot.picture.fit === "fill" ? "100% 100%" : slot.picture.fit;
      el.style.backgroundPosition = "center";
      el.style.backgroundRepeat = "no-repeat";
      el.setAttribute("role", "img");
      el.setAttribute("aria-label", t(slot.elementName));
    } else if (options.editing) {
      el.classList.add("kovi-slot-empty");
      el.textContent = t(slot.reserve || slot.elementName);
    }
  } else if (slot.kind === SlotKind.text) {
    applyTextStyle(el, slot.text);
    // Names and hints as the template keeps them, shown in the current language.
    el.textContent = slot.text.text || (options.editing ? t(slot.reserve || slot.elementName) : "");
    if (!slot.text.text && options.editing) el.classList.add("kovi-slot-hint");
  } else if (slot.kind === SlotKind.color) {
    // The block's own colour is see-through, not the element: a selection outline stays solid.
    el.style.background = withAlpha(slot.color.color, slot.color.opacity);
  }
  if (!slot.isUse) {
    if (options.editing) el.classList.add("kovi-slot-unused");
    else el.style.display = "none";
  }
  return el;
}

/** A page box of the template's size holding every slot in order (the first at the bottom). */
export function renderTemplate(t: TemplateData, options: RenderOptions = {}): HTMLElement {
  const page = document.createElement("div");
  page.className = "kovi-template";
  Object.assign(page.style, {
    position: "relative",
    width: `${t.width}px`,
    height: `${t.height}px`,
    background: t.background,
    overflow: "hidden",
  });
  for (const slot of t.slots) page.appendChild(renderSlot(slot, options));
  return page;
}
