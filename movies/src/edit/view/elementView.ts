// Draws one element of a page. The node is made once per element key and brought up to date when
// its record changes (records are immutable, so an unchanged record is skipped by identity).

import { renderTemplate } from "../../shared/render-template";
import { libraryUrl } from "../../shared/resources";
import type { TextStyle } from "../../shared/style";
import type { TemplateData } from "../../shared/templet";
import type { ElementRecord } from "../model";
import { h } from "./dom";
import { t } from "../../shared/i18n";

const TYPE_NAMES = (): Record<string, string> => ({
  picture: t("图片"),
  flash: "FLASH",
  spceffectFlash: t("特效"),
  video: t("视频"),
  audio: t("音频"),
  text: t("文字"),
  button: t("按钮"),
  pageTemplet: t("页模板"),
});

export function typeName(type: string): string {
  return TYPE_NAMES()[type] ?? t("未知元素（{type}）", { type: type || t("无类型") });
}

export function applyBox(node: HTMLElement, e: ElementRecord): void {
  const s = node.style;
  s.left = `${e.x}px`;
  s.top = `${e.y}px`;
  s.width = `${Math.max(1, e.width)}px`;
  s.height = `${Math.max(1, e.height)}px`;
  s.transform = e.rotation ? `rotate(${e.rotation}deg)` : "";
  s.opacity = String(e.opacity);
}

function picture(path: string, cls = "el-img"): HTMLElement {
  if (!path) return h("div", { class: "el-missing", text: t("无图片") });
  const img = h("img", { class: cls, src: libraryUrl(path), draggable: "false", alt: "" });
  img.addEventListener("error", () => img.classList.add("broken"), { once: true });
  return img;
}

function badge(text: string): HTMLElement {
  return h("span", { class: "el-badge", text });
}

export function textBody(e: ElementRecord): HTMLElement {
  const body = h("div", { class: "el-text" });
  styleText(body, e.text);
  body.textContent = e.text.content;
  return body;
}

export function styleText(node: HTMLElement, t: TextStyle): void {
  const s = node.style;
  s.fontFamily = `"${t.font}", "Noto Sans CJK SC", sans-serif`;
  s.fontSize = `${t.size}px`;
  s.color = t.color;
  s.textAlign = t.align;
  s.lineHeight = String(t.lineSpacing);
  s.fontWeight = t.bold ? "bold" : "normal";
  s.fontStyle = t.italic ? "italic" : "normal";
  s.textDecoration = t.underline ? "underline" : "none";
}

/** A template drawn by the shared renderer, scaled to the box it fills. */
export function templateBody(tpl: TemplateData | null, width: number, height: number): HTMLElement {
  const body = h("div", { class: "el-templet" });
  if (!tpl) {
    body.append(h("div", { class: "el-missing", text: t("页模板") }));
    return body;
  }
  const page = renderTemplate(tpl, { editing: true });
  page.classList.add("templet-inner");
  page.style.transform = `scale(${width / Math.max(1, tpl.width)}, ${height / Math.max(1, tpl.height)})`;
  body.append(page);
  return body;
}

/** The inside of an element: what it shows on the page in the editor. */
export function elementBody(e: ElementRecord): HTMLElement {
  switch (e.type) {
    case "picture":
      return picture(e.name);
    case "button": {
      const actions: Record<string, string> = { gotoPage: t("跳转"), openUrl: t("链接"), playSound: t("声音") };
      const action = actions[e.button.action] ?? "";
      // A button without a picture is a place to click (a PDF's links become such places, often
      // no bigger than a word): drawn as an outlined area, its action named by its tool tip.
      if (!e.name) return h("div", { class: "el-fill el-hotspot", title: action || typeName(e.type) });
      const wrap = h("div", { class: "el-fill el-clipped" }, picture(e.name));
      if (action) wrap.append(badge(action));
      return wrap;
    }
    case "flash":
    case "spceffectFlash":
      return h(
        "div",
        { class: "el-fill el-clip" },
        e.flash.picture ? picture(e.flash.picture) : h("div", { class: "el-missing", text: "FLASH" }),
        badge(typeName(e.type)),
      );
    case "video":
      return h(
        "div",
        { class: "el-fill el-video" },
        e.video.picture ? picture(e.video.picture) : h("div", { class: "el-missing", text: t("视频") }),
        h("div", { class: "el-play" }),
      );
    case "audio":
      return h("div", { class: e.audio.showControl ? "el-audio" : "el-audio hidden-control", title: e.name }, h("div", { class: "el-speaker" }));
    case "text":
      return textBody(e);
    case "pageTemplet":
      return templateBody(e.template, e.width, e.height);
    default:
      return h("div", { class: "el-unknown" }, h("span", { text: typeName(e.type) }));
  }
}

export function createElementNode(e: ElementRecord): HTMLElement {
  const node = h("div", { class: `el el-${e.type || "unknown"}`, "data-key": e.key });
  applyBox(node, e);
  node.append(elementBody(e));
  return node;
}

/** Brings a node up to date: only the box when nothing else changed (the common case of a drag). */
export function updateElementNode(node: HTMLElement, prev: ElementRecord, e: ElementRecord): void {
  applyBox(node, e);
  const boxOnly =
    prev.type === e.type &&
    prev.name === e.name &&
    prev.text === e.text &&
    prev.button === e.button &&
    prev.video === e.video &&
    prev.audio === e.audio &&
    prev.flash === e.flash &&
    prev.template === e.template &&
    (e.type !== "pageTemplet" || (prev.width === e.width && prev.height === e.height));
  if (!boxOnly) {
    node.className = `el el-${e.type || "unknown"}`;
    node.replaceChildren(elementBody(e));
  }
}
