import type { LazyMagazine, PageElement } from "../../shared/description";
import { applyTextStyle } from "../../shared/render-template";
import { t } from "../../shared/i18n";
import { picture } from "./picture";
import { div, type ElementRenderer } from "./parts";

/** What a button does, in words for its label. */
export function buttonLabel(e: PageElement, magazine: LazyMagazine): string {
  const text = e.text.content.trim();
  const b = e.button;
  let what = "";
  if (b.action === "gotoPage") {
    what = b.page === "coverPage" ? t("转到封面") : b.page === "backCover" ? t("转到封底") : t("转到第 {n} 页", { n: Number(b.page) + 1 });
  } else if (b.action === "openUrl") what = t("打开 {url}", { url: b.url });
  else if (b.action === "playSound") what = t("播放声音");
  if (text && what) return t("{text}：{action}", { text, action: what });
  return text || what || t("按钮");
}

export const drawButton: ElementRenderer = (e, body, ctx, parts) => {
  const button = document.createElement("button");
  button.type = "button";
  button.className = "k-button";
  const name = buttonLabel(e, ctx.magazine);
  button.setAttribute("aria-label", name);
  button.title = name;
  // A button's missing picture never covers its words: the stripes show the button's own
  // words where it has none, and nothing where its label lies over them.
  const standIn = () => {
    const box = div("k-missing k-button-missing");
    if (!e.text.content.trim()) box.textContent = name;
    return box;
  };
  if (e.name) button.appendChild(picture(e.name, ctx, parts.track, { w: e.width, h: e.height }, t("按钮"), "fill", standIn));
  if (e.text.content.trim()) {
    const label = div("k-text k-button-text", button);
    applyTextStyle(label, e.text);
    label.textContent = e.text.content;
  }
  if (ctx.mode === "live") button.addEventListener("click", () => ctx.onButton(e.button, e));
  else button.tabIndex = -1;
  body.appendChild(button);
};
