// The shadow along the fold of a turning soft page. The turning layer draws its own as two
// elements whose size and clip path change on every frame; this engine then repaints and masks
// both on every frame and keeps the buffers of every size it met. Here one strip of a fixed size,
// painted once, is moved, turned, stretched and faded by its transform and opacity alone, and a
// plain rectangle (the book) clips it.

/** What the turning layer knows of its shadow in a frame (its own record, read as it stands). */
export interface ShadowData {
  /** A point of the fold line, in page coordinates of the turning layer. */
  pos: { x: number; y: number };
  /** The fold line's angle. */
  angle: number;
  /** How wide the shadow beside the fold is now: grows with the turn. */
  width: number;
  /** How dark it is now: fades with the turn. */
  opacity: number;
  /** 0 forward (the fold's dark side faces the spine), 1 back. */
  direction: number;
}

export interface StripPlacement {
  transform: string;
  opacity: number;
}

/**
 * Where the strip goes for a frame. The strip is `2 * reach` wide and `height` tall; its middle
 * line is the fold, with the shadow on the bottom page on one side (as wide as `width`) and the one
 * on the turning page on the other (three quarters of that). `at` is the fold point in the
 * strip's container, `reach` the widest shadow a turn reaches.
 */
export function placeStrip(shadow: ShadowData, at: { x: number; y: number }, reach: number): StripPlacement {
  const stretch = Math.max(0.001, shadow.width / reach) * (shadow.direction === 1 ? -1 : 1);
  // The same frame as the layer's own shadows: the fold point 100 px below the strip's top end,
  // the strip turned a quarter past the fold's angle.
  const angle = shadow.angle + (3 * Math.PI) / 2;
  return {
    transform: `translate3d(${at.x - reach}px, ${at.y - 100}px, 0) rotate(${angle}rad) scaleX(${stretch})`,
    opacity: Math.max(0, Math.min(1, shadow.opacity)),
  };
}

/** The parts of the turning layer's renderer the strip replaces or reads. */
interface LayerRender {
  shadow: ShadowData | null;
  drawOuterShadow(): void;
  drawInnerShadow(): void;
  clearShadow(): void;
  convertToGlobal(pos: { x: number; y: number }): { x: number; y: number };
  getRect(): { left: number; top: number; width: number; height: number; pageWidth: number };
}

/** Hands the turning layer's soft-page shadows to one strip inside `block`. */
export function useFoldShadow(render: unknown, block: HTMLElement): void {
  const layer = render as LayerRender;
  if (typeof layer.drawOuterShadow !== "function" || typeof layer.convertToGlobal !== "function") return;
  const clip = document.createElement("div");
  clip.className = "k-fold-clip";
  clip.setAttribute("aria-hidden", "true");
  const strip = document.createElement("div");
  strip.className = "k-fold";
  clip.appendChild(strip);
  block.appendChild(clip);
  let reach = 0;

  const hide = () => {
    clip.style.display = "none";
  };
  hide();
  layer.drawInnerShadow = () => {};
  layer.drawOuterShadow = () => {
    const shadow = layer.shadow;
    if (!shadow) return hide();
    const rect = layer.getRect();
    const widest = (rect.pageWidth * 3) / 4;
    if (widest !== reach || clip.style.display === "none") {
      reach = widest;
      Object.assign(clip.style, {
        display: "block",
        left: `${rect.left}px`,
        top: `${rect.top}px`,
        width: `${rect.width}px`,
        height: `${rect.height}px`,
      });
      strip.style.width = `${2 * reach}px`;
      strip.style.height = `${2 * rect.height}px`;
      strip.style.transformOrigin = `${reach}px 100px`;
    }
    const fold = layer.convertToGlobal(shadow.pos);
    const placed = placeStrip(shadow, { x: fold.x - rect.left, y: fold.y - rect.top }, reach);
    strip.style.transform = placed.transform;
    strip.style.opacity = String(placed.opacity);
  };
  const clearShadow = layer.clearShadow.bind(layer);
  layer.clearShadow = () => {
    clearShadow();
    hide();
  };
}
