// Finding pages and files in a magazine.
import type { Magazine, Page, PageRef } from "./types";

/** The page a reference names, or undefined. */
export function pageByRef(m: Magazine, ref: PageRef): Page | undefined {
  if (ref === "coverPage") return m.cover ?? undefined;
  if (ref === "backCover") return m.backCover ?? undefined;
  if (!/^\d+$/.test(ref.trim())) return undefined;
  return m.pages[Number(ref.trim())];
}

/** Every page in reading order: cover, pages, back cover. */
export function allPages(m: Magazine): Page[] {
  return [...(m.cover ? [m.cover] : []), ...m.pages, ...(m.backCover ? [m.backCover] : [])];
}

/** The library-relative files the description names, as the maker collects them for publishing. */
export function referencedFiles(m: Magazine): string[] {
  const files: string[] = [];
  for (const p of allPages(m)) {
    files.push(p.leftBg, p.rightBg, p.musicBg);
    for (const e of p.elements) {
      if (e.type !== "text") files.push(e.name);
      if (e.type === "video" && e.video.templateType !== "2") files.push(e.video.templateName);
      // The still picture the players show until the video plays: the maker collects it too.
      if (e.type === "video") files.push(e.video.picture);
      if (e.type === "pageTemplet" && e.template) {
        for (const s of e.template.slots) if (s.kind === 1) files.push(s.picture.picPath);
      }
    }
  }
  return files.filter((f) => f !== "");
}
