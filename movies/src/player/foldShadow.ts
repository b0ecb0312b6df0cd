// The shadows along the fold of a turning soft page. The turning layer draws its own as two
// elements whose size and clip path change on every frame; this engine then repaints both on every
// frame and keeps buffers of every size it met. Here each shadow is an element of a fixed size,
// painted once, moved, turned, stretched and faded by its transform and opacity: the one the
// turning page casts on the page below is clipped by the book's rectangle alone, the one on the
// turning page itself also by that page's outline, as the layer clips its own.

type Point = { x: number; y: number };

/** What the turning layer knows of its shadow in a frame (its own record, read as it stands). */
export interface ShadowData {
  /** A point of the fold line, in the turning layer's page coordinates. */
  pos: Point;
  /** The fold line's angle. */
  angle: number;
  /** How wide the shadow on the page below is now: grows with the turn. */
  width: number;
  /** How dark the shadows are now: they fade as the turn goes on. */
  opacity: number;
  /** 0 forward, 1 back: which side of the fold each shadow lies on. */
  direction: number;
}

/**
 * The frame a shadow element is drawn in: `fold` is the fold point in the element's container,
 * `originX` where the fold runs through the element (its top 100 px above the fold point, as the
 * turning layer places its own), `widest` the width the shadow on the page below reaches at the
 * end of a turn, when every element is drawn at its own width. Before that the elements are
 * stretched to the shadow's width now, and mirrored for a turn back.
 */
export interface ShadowFrame {
  fold: Point;
  angle: number;
  stretch: number;
  originX: number;
}

export function shadowFrame(shadow: ShadowData, fold: Point, originX: number, widest: number): ShadowFrame {
  const stretch = Math.max(0.001, shadow.width / widest) * (shadow.direction === 1 ? -1 : 1);
  return { fold, angle: shadow.angle + (3 * Math.PI) / 2, stretch, originX };
}

export function frameTransform(f: ShadowFrame): string {
  return `translate3d(${f.fold.x - f.originX}px, ${f.fold.y - 100}px, 0) rotate(${f.angle}rad) scaleX(${f.stretch})`;
}

/** A point given in the container's coordinates, in the element's own (before its transform). */
export function toElement(f: ShadowFrame, p: Point): Point {
  const dx = p.x - f.fold.x;
  const dy = p.y - f.fold.y;
  const cos = Math.cos(f.angle);
  const sin = Math.sin(f.angle);
  return { x: f.originX + (dx * cos + dy * sin) / f.stretch, y: 100 + dy * cos - dx * sin };
}

/** The parts of the turning layer's renderer the shadows replace or read. */
interface LayerRender {
  shadow: ShadowData | null;
  pageRect: { topLeft: Point; topRight: Point; bottomRight: Point; bottomLeft: Point } | null;
  drawOuterShadow(): void;
  drawInnerShadow(): void;
  clearShadow(): void;
  convertToGlobal(pos: Point): Point;
  getRect(): { left: number; top: number; width: number; height: number; pageWidth: number };
}

/** Hands the turning layer's soft-page shadows to two fixed elements inside `block`. */
export function useFoldShadow(render: unknown, block: HTMLElement): void {
  const layer = render as LayerRender;
  if (typeof layer.drawOuterShadow !== "function" || typeof layer.convertToGlobal !== "function") return;
  const clip = document.createElement("div");
  clip.className = "k-fold-clip";
  clip.setAttribute("aria-hidden", "true");
  const outer = document.createElement("div");
  outer.className = "k-fold-outer";
  const inner = document.createElement("div");
  inner.className = "k-fold-inner";
  clip.append(outer, inner);
  block.appendChild(clip);
  // The widest the shadow on the page below gets; the one on the turning page is three quarters.
  let widest = 0;
  let innerWidest = 0;

  const hide = () => {
    clip.style.display = "none";
  };
  hide();
  layer.drawInnerShadow = () => {};
  layer.drawOuterShadow = () => {
    const shadow = layer.shadow;
    if (!shadow) return hide();
    const rect = layer.getRect();
    if ((rect.pageWidth * 3) / 4 !== widest || clip.style.display === "none") {
      widest = (rect.pageWidth * 3) / 4;
      innerWidest = (widest * 3) / 4;
      Object.assign(clip.style, {
        display: "block",
        left: `${rect.left}px`,
        top: `${rect.top}px`,
        width: `${rect.width}px`,
        height: `${rect.height}px`,
      });
      for (const [el, w] of [
        [outer, widest],
        [inner, innerWidest],
      ] as const) {
        el.style.width = `${w}px`;
        el.style.height = `${2 * rect.height}px`;
      }
      outer.style.transformOrigin = "0 100px";
      inner.style.transformOrigin = `${innerWidest}px 100px`;
    }
    const local = (p: Point) => {
      const g = layer.convertToGlobal(p);
      return { x: g.x - rect.left, y: g.y - rect.top };
    };
    const fold = local(shadow.pos);
    const opacity = String(Math.max(0, Math.min(1, shadow.opacity)));
    const outerFrame = shadowFrame(shadow, fold, 0, widest);
    outer.style.transform = frameTransform(outerFrame);
    outer.style.opacity = opacity;
    const innerFrame = shadowFrame(shadow, fold, innerWidest, widest);
    inner.style.transform = frameTransform(innerFrame);
    inner.style.opacity = opacity;
    const page = layer.pageRect;
    if (page) {
      const corners = [page.topLeft, page.topRight, page.bottomRight, page.bottomLeft].map((c) => toElement(innerFrame, local(c)));
      inner.style.clipPath = `polygon(${corners.map((c) => `${c.x}px ${c.y}px`).join(", ")})`;
    }
  };
  const clearShadow = layer.clearShadow.bind(layer);
  layer.clearShadow = () => {
    clearShadow();
    hide();
  };
}
