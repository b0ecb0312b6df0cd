// A small language for writing page templates: slots in template pixels, in drawing order.
import { newSlot, newTemplate, serializeTemplate, SlotKind } from "../src/shared/templet";
import type { PictureFit, TemplateData, TemplateSlot } from "../src/shared/templet";
import { DEFAULT_TEXT_STYLE } from "../src/shared/style";
import type { TextStyle } from "../src/shared/style";

export type Box = [x: number, y: number, width: number, height: number];

export interface TemplateSource {
  name: string;
  title: string;
  kind: "cover" | "page";
  background?: string;
  slots: TemplateSlot[];
}

const box = ([x, y, width, height]: Box) => ({ x, y, width, height });

export function picture(id: string, name: string, at: Box, hint: string, fit: PictureFit = "cover"): TemplateSlot {
  const s = newSlot(SlotKind.picture, id, name, box(at));
  return { ...s, reserve: hint, picture: { picPath: "", fit } };
}

export function text(id: string, name: string, at: Box, content: string, style: Partial<TextStyle> = {}, hint = ""): TemplateSlot {
  const s = newSlot(SlotKind.text, id, name, box(at));
  return { ...s, reserve: hint || name, text: { ...DEFAULT_TEXT_STYLE, ...style, text: content } };
}

export function block(id: string, name: string, at: Box, color: string, opacity = 1): TemplateSlot {
  const s = newSlot(SlotKind.color, id, name, box(at));
  return { ...s, reserve: name, color: { color, opacity } };
}

export function template(source: TemplateSource): TemplateData {
  const t = newTemplate(source.name, source.title);
  return { ...t, background: source.background ?? "#ffffff", slots: source.slots };
}

export function templateText(source: TemplateSource): string {
  return '<?xml version="1.0" encoding="utf-8"?>\n' + serializeTemplate(template(source)) + "\n";
}
