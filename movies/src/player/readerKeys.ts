// The reader's keys: each shortcut runs the same action as its button; the arrows and the page
// keys turn the pages, or move a zoomed page.
import { run, type ReaderAction, type ReaderContext } from "./action";
import { closePanelOrZoom } from "./actions/closePanelOrZoom";
import { focusPageField } from "./actions/focusPageField";
import { openSearch } from "./actions/openSearch";
import { toggleFullScreen } from "./actions/toggleFullScreen";
import { toggleMute } from "./actions/toggleMute";
import { turn } from "./actions/turn";
import { pan, zoomIn, zoomOut, zoomReset } from "./actions/zoom";
import { moveForKey } from "./navigation";

const SHORTCUTS: ReaderAction[] = [openSearch, zoomIn, zoomOut, zoomReset, toggleFullScreen, toggleMute, focusPageField];

function isTyping(target: EventTarget | null): boolean {
  const el = target as HTMLElement | null;
  return !!el && (el.tagName === "INPUT" || el.tagName === "TEXTAREA" || el.isContentEditable);
}

export function handleReaderKey(ctx: ReaderContext, ev: KeyboardEvent): void {
  if (ev.defaultPrevented) return;
  if (closePanelOrZoom.keyTest!(ev)) return run(ctx, closePanelOrZoom, undefined);
  if (isTyping(ev.target)) return;
  for (const action of SHORTCUTS) {
    if (action.keyTest!(ev)) {
      run(ctx, action, undefined);
      if (action.takesKey) ev.preventDefault();
      return;
    }
  }
  if (ev.ctrlKey || ev.metaKey || ev.altKey) return;
  const inPanel = (ev.target as HTMLElement | null)?.closest?.(".k-panel");
  const onButton = (ev.target as HTMLElement | null)?.tagName === "BUTTON";
  if (inPanel && ev.key.startsWith("Arrow")) return;
  if (onButton && (ev.key === " " || ev.key === "Enter")) return;
  const move = moveForKey(ev, ctx.magazine.direction === "rtl");
  if (!move) return;
  ev.preventDefault();
  if (ctx.zoom.zoomed && ev.key.startsWith("Arrow")) {
    const dx = ev.key === "ArrowLeft" ? 80 : ev.key === "ArrowRight" ? -80 : 0;
    const dy = ev.key === "ArrowUp" ? 80 : ev.key === "ArrowDown" ? -80 : 0;
    return run(ctx, pan, { dx, dy });
  }
  run(ctx, turn, move);
}
