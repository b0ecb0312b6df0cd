// kovi/cover.js, the exported page's first script: it draws the cover with the player's own page
// drawing, where the player will show it, and then loads the player (kovi/player.js), which takes
// that drawn cover over (../player/drawnCover.ts). Its style is the player's (kovi/player.css, in
// the page). Page turning, panels and the other pages' media come with the player. Where the
// cover is not what opens first, it loads the player at once.
import { fitPages } from "../player/bookFit";
import { answersForNow, type CoverAnswers } from "../player/drawnCover";
import { earlyPictures } from "../player/firstPictures";
import { magazineLanguage } from "../player/magazineLanguage";
import { renderPage } from "../player/pageView";
import { PictureSets } from "../player/pictureSizes";
import { spreadForAddress } from "../player/deepLink";
import { layoutSpreads } from "../player/spreads";
import { loadWebDescription } from "../player/webDescription";
import { exportedMp4, ONE_PAGE_QUERY, webUrl } from "../player/webPages";

// The player lies beside this script.
const playerScript = (document.currentScript as HTMLScriptElement | null)?.src.replace(/cover\.js(?=[?#]|$)/, "player.js") || "kovi/player.js";

function loadPlayer(): void {
  const script = document.createElement("script");
  script.src = playerScript;
  document.head.appendChild(script);
}

// Two frames: the pictures are decoded and composited, as the player counts its cover drawn.
const twoFrames = () => new Promise<void>((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => resolve())));

async function drawCover(): Promise<void> {
  // Served without its description carried (the player fetches it), there is nothing to draw from.
  if (typeof window.koviDescription !== "string") return;
  const loaded = await loadWebDescription();
  if (!loaded.ok || !loaded.magazine.cover) return;
  const magazine = loaded.magazine;
  const single = matchMedia(ONE_PAGE_QUERY).matches;
  const spreads = layoutSpreads({
    hasCover: true,
    pageCount: magazine.pageCount,
    hasBack: !!magazine.backCover,
    rtl: magazine.direction === "rtl",
    single,
  });
  if ((spreadForAddress(spreads, location.hash) ?? 0) !== 0) return;
  const side = spreads[0].sides.find((s) => s.source.kind === "cover");
  if (!side) return;

  // The page's box for the cover (the export's, where it names the cover's pictures).
  const box = document.querySelector<HTMLElement>(".k-first") ?? document.body.insertAdjacentElement("afterbegin", document.createElement("div"));
  if (!(box instanceof HTMLElement)) return;
  box.classList.add("k-first");
  box.hidden = false;
  let scale = 1;
  // Where the book will lay the cover out: in the window less the bar (the style sheet's guess of
  // its height, as for the page's background), by the book's own rule, so that it does not move.
  const place = () => {
    const bar = parseFloat(getComputedStyle(box).getPropertyValue("--k-bar")) || 0;
    const stage = { width: document.documentElement.clientWidth, height: document.documentElement.clientHeight - bar };
    const size = fitPages(stage, magazine, single ? 1 : 2);
    // The book's two halves lie in the middle; one page at a time, its right half does.
    const bookLeft = (stage.width - 2 * size.width) / 2 - (single ? size.width / 2 : 0);
    box.style.left = `${bookLeft + (side.half === "right" ? size.width : 0)}px`;
    box.style.top = `${(stage.height - size.height) / 2}px`;
    box.style.width = `${size.width}px`;
    box.style.height = `${size.height}px`;
    scale = size.width / magazine.pageWidth;
  };
  const { answers, answer } = answersForNow(() => scale);
  const pictures = new PictureSets(window.koviPictureSizes);
  const early = earlyPictures(document, webUrl);
  const view = renderPage(magazine.cover, side.face ?? side.half, {
    magazine,
    url: webUrl,
    mode: "live",
    lang: magazineLanguage(magazine, document.documentElement.getAttribute("lang")),
    ...answers,
    nativeVideo: exportedMp4,
    pictureSet: (url) => pictures.of(url),
    fetchedEarly: (url) => early.get(url) ?? null,
  });
  const scaler = document.createElement("div");
  scaler.className = "k-scaler";
  scaler.appendChild(view.root);
  box.appendChild(scaler);
  const fit = () => {
    place();
    scaler.style.transform = `scale(${scale})`;
  };
  fit();
  addEventListener("resize", fit);
  // Its entrances start at once, as the book starts them when it opens.
  view.enter(matchMedia("(prefers-reduced-motion: reduce)").matches);
  await view.drawn;
  await twoFrames();
  const taken = (answers: CoverAnswers) => {
    removeEventListener("resize", fit);
    answer(answers);
  };
  window.koviDrawnCover = { side, view, answer: taken };
  // The benchmark and the tests read when the cover was drawn.
  performance.mark?.("kovi:cover-drawn");
  document.documentElement.dataset.coverDrawn = "1";
}

void drawCover()
  .catch((e) => console.debug("the cover is left to the player:", e))
  .finally(loadPlayer);
