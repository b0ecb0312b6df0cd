// Keys of the editing surface: each shortcut runs the same action as its button.

import { run } from "./action";
import type { Action, ActionContext, KeyLike } from "./action";
import { copySelection } from "./actions/copySelection";
import { cutSelection } from "./actions/cutSelection";
import { deleteSelection } from "./actions/deleteSelection";
import { duplicate } from "./actions/duplicate";
import { nudge, nudgeDelta } from "./actions/nudge";
import { paste } from "./actions/paste";
import { redo } from "./actions/redo";
import { bringForward, bringToFront, sendBackward, sendToBack } from "./actions/reorder";
import { selectAll } from "./actions/selectAll";
import { undo } from "./actions/undo";
import { zoomFit, zoomIn, zoomOut } from "./actions/zoom";

const PLAIN: Action<void>[] = [
  redo,
  undo,
  copySelection,
  cutSelection,
  paste,
  duplicate,
  selectAll,
  deleteSelection,
  bringToFront,
  bringForward,
  sendBackward,
  sendToBack,
  zoomFit,
];

/**
 * Runs the action a key stands for; true when one did (the caller then stops the browser's own
 * handling). Redo is tested before undo: Ctrl+Shift+Z is also a Ctrl+Z.
 */
export function handleKey(ctx: ActionContext, e: KeyLike, scale: number): boolean {
  if (nudge.keyTest!(e)) {
    const d = nudgeDelta(e.key, e.shiftKey);
    return run(ctx, nudge, d);
  }
  if (zoomIn.keyTest!(e)) return run(ctx, zoomIn, scale);
  if (zoomOut.keyTest!(e)) return run(ctx, zoomOut, scale);
  if (e.key === "Escape" && ctx.store.view.selection.length > 0) {
    ctx.store.setView({ selection: [] });
    return true;
  }
  for (const a of PLAIN) {
    if (a.keyTest!(e)) {
      run(ctx, a, undefined);
      return true; // a shortcut whose action is not possible now still belongs to the editor
    }
  }
  return false;
}
