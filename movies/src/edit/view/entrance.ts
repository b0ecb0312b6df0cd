// The entrance animations as the editor previews them (the players play the same kinds).

export function entranceKeyframes(kind: string, rotation: number): Keyframe[] | null {
  const r = rotation ? ` rotate(${rotation}deg)` : "";
  const end = { transform: r.trim() || "none", opacity: 1 };
  switch (kind) {
    case "none":
      return null;
    case "flyLeft":
      return [{ transform: `translateX(-120%)${r}`, opacity: 0 }, end];
    case "flyRight":
      return [{ transform: `translateX(120%)${r}`, opacity: 0 }, end];
    case "flyTop":
      return [{ transform: `translateY(-120%)${r}`, opacity: 0 }, end];
    case "flyBottom":
      return [{ transform: `translateY(120%)${r}`, opacity: 0 }, end];
    case "zoom":
      return [{ transform: `scale(0.2)${r}`, opacity: 0 }, end];
    case "spin":
      return [{ transform: `rotate(${rotation - 360}deg) scale(0.2)`, opacity: 0 }, end];
    default:
      return [{ transform: r.trim() || "none", opacity: 0 }, end];
  }
}
