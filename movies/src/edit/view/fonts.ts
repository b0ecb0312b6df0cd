// The Chinese fonts this machine has, found by measuring: a family that is not installed falls
// back and measures like the fallback.

const CANDIDATES = [
  "Noto Sans CJK SC",
  "Noto Serif CJK SC",
  "Noto Sans CJK TC",
  "Noto Serif CJK TC",
  "Source Han Sans SC",
  "Source Han Serif SC",
  "WenQuanYi Zen Hei",
  "WenQuanYi Micro Hei",
  "AR PL UMing CN",
  "AR PL UKai CN",
  "Droid Sans Fallback",
  "SimSun",
  "SimHei",
  "Microsoft YaHei",
  "KaiTi",
  "FangSong",
];

const SAMPLE = "永和九年岁在癸丑 Magazine 123";

export function installedFonts(extra: readonly string[] = []): string[] {
  const canvas = document.createElement("canvas");
  const g = canvas.getContext("2d");
  if (!g) return [...CANDIDATES.slice(0, 2)];
  const measure = (family: string) => {
    g.font = `32px ${family}`;
    const m = g.measureText(SAMPLE);
    return `${m.width.toFixed(2)}`;
  };
  const fallbacks = ["monospace", "serif", "sans-serif"].map(measure);
  const found = new Set<string>();
  for (const name of [...CANDIDATES, ...extra]) {
    const w = ["monospace", "serif", "sans-serif"].map((f) => measure(`"${name}", ${f}`));
    if (w.some((x, i) => x !== fallbacks[i])) found.add(name);
  }
  for (const name of extra) found.add(name); // a font named by the description stays selectable
  return [...found];
}
