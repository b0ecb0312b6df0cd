import type { TemplateData } from "../../shared/templet";
import { SlotKind } from "../../shared/templet";
import { applyTextStyle } from "../../shared/render-template";
import type { PageContext } from "../pageView";
import { t } from "../../shared/i18n";
import { picture } from "./picture";
import { div, type ElementRenderer, type Tracker } from "./parts";

function drawTemplate(tpl: TemplateData, box: HTMLElement, width: number, height: number, ctx: PageContext, track: Tracker): void {
  const inner = div("k-template", box);
  const tw = tpl.width > 0 ? tpl.width : width;
  const th = tpl.height > 0 ? tpl.height : height;
  inner.style.width = `${tw}px`;
  inner.style.height = `${th}px`;
  inner.style.background = tpl.background;
  // The template was laid out at its own size; the element's box may be larger or smaller.
  inner.style.transform = `scale(${width / tw}, ${height / th})`;
  for (const slot of tpl.slots) {
    if (!slot.isUse) continue;
    const el = div("k-slot", inner);
    el.style.left = `${slot.x}px`;
    el.style.top = `${slot.y}px`;
    el.style.width = `${slot.width}px`;
    el.style.height = `${slot.height}px`;
    if (slot.kind === SlotKind.picture) {
      if (slot.picture.picPath) el.appendChild(picture(slot.picture.picPath, ctx, track, { w: slot.width, h: slot.height }, t("图片"), slot.picture.fit));
    } else if (slot.kind === SlotKind.text) {
      const text = div("k-text", el);
      applyTextStyle(text, slot.text);
      text.textContent = slot.text.text;
    } else if (slot.kind === SlotKind.color) {
      el.style.background = slot.color.color;
      el.style.opacity = String(slot.color.opacity);
    }
  }
}

/** A page template laid into the element's box (an element without its template draws nothing). */
export const drawTemplateElement: ElementRenderer = (e, body, ctx, parts) => {
  if (e.template) drawTemplate(e.template, body, e.width, e.height, ctx, parts.track);
};
