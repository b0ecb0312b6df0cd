// The wheel over the book: Ctrl zooms, a zoomed page moves, otherwise a long enough roll turns.
import { run, type ReaderContext } from "./action";
import { turn } from "./actions/turn";
import { pan, zoomIn, zoomOut } from "./actions/zoom";
import type { WheelTurns } from "./navigation";

export function handleReaderWheel(ctx: ReaderContext, turns: WheelTurns, ev: WheelEvent): void {
  ev.preventDefault();
  if (ev.ctrlKey) return run(ctx, ev.deltaY < 0 ? zoomIn : zoomOut, undefined);
  if (ctx.zoom.zoomed) return run(ctx, pan, { dx: -ev.deltaX, dy: -ev.deltaY });
  const pixels = ev.deltaMode === 1 ? ev.deltaY * 40 : ev.deltaMode === 2 ? ev.deltaY * 800 : ev.deltaY;
  const move = turns.feed(pixels, performance.now());
  if (move) run(ctx, turn, move);
}
