// Entrance effects played when a page comes into view: keyframes for the Web Animations API.
// An effect this version does not know plays as a plain fade, so an element never stays hidden.
import type { Entrance } from "../shared/description";

export type Keyframes = Array<Record<string, string | number>>;

export function entranceKeyframes(kind: string): Keyframes | null {
  switch (kind) {
    case "none":
    case "":
      return null;
    case "fade":
      return [{ opacity: 0 }, { opacity: 1 }];
    case "flyLeft":
      return [
        { transform: "translateX(-120%)", opacity: 0 },
        { transform: "translateX(0)", opacity: 1 },
      ];
    case "flyRight":
      return [
        { transform: "translateX(120%)", opacity: 0 },
        { transform: "translateX(0)", opacity: 1 },
      ];
    case "flyTop":
      return [
        { transform: "translateY(-120%)", opacity: 0 },
        { transform: "translateY(0)", opacity: 1 },
      ];
    case "flyBottom":
      return [
        { transform: "translateY(120%)", opacity: 0 },
        { transform: "translateY(0)", opacity: 1 },
      ];
    case "zoom":
      return [
        { transform: "scale(0.2)", opacity: 0 },
        { transform: "scale(1)", opacity: 1 },
      ];
    case "spin":
      return [
        { transform: "rotate(-360deg) scale(0.2)", opacity: 0 },
        { transform: "rotate(0deg) scale(1)", opacity: 1 },
      ];
    default:
      return [{ opacity: 0 }, { opacity: 1 }];
  }
}

/** Timing of an entrance in milliseconds; negative or absurd values are brought into range. */
export function entranceTiming(entrance: Entrance): { duration: number; delay: number } {
  const clamp = (s: number, most: number) => (Number.isFinite(s) ? Math.min(Math.max(s, 0), most) : 0);
  return {
    duration: Math.round(clamp(entrance.duration, 30) * 1000) || 1,
    delay: Math.round(clamp(entrance.delay, 60) * 1000),
  };
}
