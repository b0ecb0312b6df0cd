// Every action of the editor that has keys: the keyboard answers these and nothing else.
import type { Action } from "../action";
import { clearSelection } from "./clearSelection";
import { copySelection } from "./copySelection";
import { cutSelection } from "./cutSelection";
import { deleteSelection } from "./deleteSelection";
import { duplicate } from "./duplicate";
import { nudge } from "./nudge";
import { paste } from "./paste";
import { redo } from "./redo";
import { bringForward, bringToFront, sendBackward, sendToBack } from "./reorder";
import { selectAll } from "./selectAll";
import { undo } from "./undo";
import { zoomFit, zoomIn, zoomOut } from "./zoom";

export const keyedActions: readonly Action<unknown>[] = [
  nudge,
  zoomIn,
  zoomOut,
  clearSelection,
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
