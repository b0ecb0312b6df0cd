// Without animation the turning layer takes no mouse input: a click on either half of the book
// turns that way (pictures, text and media keep their own clicks).
import { run, type ReaderContext } from "./action";
import { turn } from "./actions/turn";
import { moveForSide } from "./navigation";

export function turnOnSideClicks(ctx: ReaderContext): void {
  const rtl = ctx.magazine.direction === "rtl";
  ctx.stage.addEventListener("click", (ev) => {
    if (ctx.zoom.zoomed || (ev.target as HTMLElement).closest("button, video, a, input, .k-ruffle")) return;
    const rect = ctx.book.bounds();
    if (!rect || ev.clientX < rect.left || ev.clientX > rect.right || ev.clientY < rect.top || ev.clientY > rect.bottom) return;
    run(ctx, turn, moveForSide(ev.clientX < rect.left + rect.width / 2 ? "left" : "right", rtl));
  });
}
