import { FlashClip, type ClipTrouble } from "../media/flashClip";
import { t } from "../../shared/i18n";
import { placeholder, type ElementRenderer } from "./parts";

// Flash clips play through WebAssembly, which a browser does not load from a page opened from the
// disk; such a page says where the clip does play.
const clipsCannotPlayHere = (): boolean => typeof location !== "undefined" && location.protocol === "file:";

/** A clip that does not play says why, in the reader's words. */
function showClipTrouble(box: HTMLElement, kind: string, location: string, trouble: ClipTrouble): void {
  if (box.querySelector(".k-missing")) return;
  box.appendChild(placeholder(kind, location, trouble === "missing" ? t("文件不在杂志里。") : t("这个动画无法在这里播放。")));
}

/** A Flash clip or a special effect (both are clips). */
export const drawClip: ElementRenderer = (e, body, ctx, parts) => {
  const url = ctx.url(e.name);
  const kind = e.type === "flash" ? t("Flash 动画") : t("特效");
  if (!url) {
    body.appendChild(placeholder(kind, e.name));
    return;
  }
  const clip = new FlashClip(body, url, e.flash.loop, () => showClipTrouble(body, kind, e.name, "unplayable"));
  parts.clips.push({
    start() {
      if (clipsCannotPlayHere()) {
        if (!body.querySelector(".k-missing")) body.appendChild(placeholder(kind, e.name, t("从网站服务器打开杂志时播放。")));
        return null;
      }
      return clip.start().then((trouble) => {
        if (trouble) showClipTrouble(body, kind, e.name, trouble);
      });
    },
    pause: () => clip.pause(),
    dispose: () => clip.dispose(),
  });
};
