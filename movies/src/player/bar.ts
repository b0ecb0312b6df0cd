// The bar under the book: the panels' toggles, the turning buttons around the page field, zoom,
// sound and full screen. The arrow buttons point where the pages go; in a right-to-left book
// "next" is left.
import type { ReaderAction } from "./action";
import { goToTypedPage } from "./actions/goToTypedPage";
import { keepOffline } from "./actions/keepOffline";
import { sharePage } from "./actions/sharePage";
import { toggleFullScreen } from "./actions/toggleFullScreen";
import { toggleMute } from "./actions/toggleMute";
import { turn } from "./actions/turn";
import { zoomIn, zoomOut } from "./actions/zoom";
import type { Move } from "./navigation";
import type { BackgroundMusic } from "./music";
import { icon, toolButton } from "./toolButton";
import { t } from "../shared/i18n";

export interface BarOptions {
  rtl: boolean;
  /** The number of pages, shown after the field. */
  total: number;
  /** The toggles of the panels, first in the bar. */
  panelToggles: HTMLButtonElement[];
  /** Whether to offer full screen. */
  fullScreen: boolean;
  /** Whether to offer sharing the page. */
  share: boolean;
  /** Whether to offer keeping the magazine for offline reading. */
  offline: boolean;
  /** Where the book is, as the field shows it. */
  position(): string;
  /** Runs an action of the reader. */
  act<A>(action: ReaderAction<A>, arg: A): void;
}

export class ReaderBar {
  readonly element: HTMLElement;
  readonly pageField: HTMLInputElement;
  private readonly muteButton: HTMLButtonElement;

  constructor(private readonly options: BarOptions) {
    const { rtl, act } = options;
    const bar = document.createElement("nav");
    bar.className = "k-bar";
    bar.setAttribute("aria-label", t("杂志控制栏"));
    this.element = bar;
    const turnLeft: Move = rtl ? "next" : "previous";
    const turnRight: Move = rtl ? "previous" : "next";
    const endLeft: Move = rtl ? "last" : "first";
    const endRight: Move = rtl ? "first" : "last";
    const words: Record<Move, string> = { next: t("下一页"), previous: t("上一页"), first: t("第一页"), last: t("最后一页") };

    const field = document.createElement("input");
    this.pageField = field;
    field.className = "k-pagefield";
    field.inputMode = "numeric";
    field.setAttribute("aria-label", t("转到页码"));
    field.title = t("转到页面（输入页码、封面或封底，按回车）");
    field.addEventListener("keydown", (ev) => {
      if (ev.key === "Enter") {
        act(goToTypedPage, field.value);
        ev.preventDefault();
      } else if (ev.key === "Escape") {
        field.value = "";
        field.blur();
      }
    });
    field.addEventListener("blur", () => this.showPosition());
    const total = document.createElement("span");
    total.className = "k-total";
    total.textContent = `/ ${options.total}`;

    this.muteButton = toolButton(t("静音"), "sound", () => act(toggleMute, undefined), "k-mute");
    this.muteButton.setAttribute("aria-pressed", "false");

    const left = document.createElement("div");
    left.className = "k-group";
    const middle = document.createElement("div");
    middle.className = "k-group k-middle";
    const right = document.createElement("div");
    right.className = "k-group";
    left.append(...options.panelToggles);
    const turning = (move: Move, iconName: string) => toolButton(words[move], iconName, () => act(turn, move));
    middle.append(turning(endLeft, "first"), turning(turnLeft, "prev"), field, total, turning(turnRight, "next"), turning(endRight, "last"));
    right.append(
      toolButton(t("缩小"), "zoomOut", () => act(zoomOut, undefined)),
      toolButton(t("放大"), "zoomIn", () => act(zoomIn, undefined)),
      this.muteButton,
    );
    if (options.offline) right.append(toolButton(t("保存供离线阅读"), "offline", () => act(keepOffline, undefined)));
    if (options.share) right.append(toolButton(t("分享这一页"), "share", () => act(sharePage, undefined)));
    if (options.fullScreen) right.append(toolButton(t("全屏"), "full", () => act(toggleFullScreen, undefined)));
    bar.append(left, middle, right);
  }

  /** Shows where the book is, unless the reader is typing a page. */
  showPosition(): void {
    if (document.activeElement !== this.pageField) this.pageField.value = this.options.position();
  }

  /** Shows whether the magazine is heard. */
  showSound(music: BackgroundMusic): void {
    const silent = music.muted || music.blocked;
    this.muteButton.innerHTML = icon(silent ? "muted" : "sound");
    const label = music.blocked ? t("播放声音") : music.muted ? t("取消静音") : t("静音");
    this.muteButton.setAttribute("aria-label", label);
    this.muteButton.title = label;
    this.muteButton.setAttribute("aria-pressed", String(music.muted));
  }
}
