// kovi/cover.js, the exported page's first script: it draws the cover with the player's own page
// drawing, where the player will show it, and then loads the player (kovi/player.js), which takes
// that drawn cover over (../player/drawnCover.ts). Its style is the player's (kovi/player.css, in
// the page). Page turning, panels and the other pages' media come with the player. Where the
// cover is not what opens first, it loads the player at once.
import { answersForNow } from "../player/drawnCover";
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
  const spreads = layoutSpreads({
    hasCover: true,
    pageCount: magazine.pageCount,
    hasBack: !!magazine.backCover,
    rtl: magazine.direction === "rtl",
    single: matchMedia(ONE_PAGE_QUERY).matches,
  });
  if ((spreadForAddress(spreads, location.hash) ?? 0) !== 0) return;
  const side = spreads[0].sides.find((s) => s.source.kind === "cover");
  if (!side) return;

  // The page's box for the cover (the export's, where it names the cover's pictures).
  let box = document.querySelector<HTMLElement>(".k-first");
  if (!box) {
    box = document.createElement("div");
    box.className = magazine.direction === "rtl" ? "k-first k-rtl" : "k-first";
    box.style.setProperty("--k-aspect", String(magazine.pageWidth / magazine.pageHeight));
    document.body.prepend(box);
  }
  box.hidden = false;
  const scale = () => box.clientWidth / magazine.pageWidth;
  const { answers, answer } = answersForNow(scale);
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
  const fit = () => (scaler.style.transform = `scale(${scale()})`);
  fit();
  addEventListener("resize", fit);
  await view.drawn;
  view.enter(matchMedia("(prefers-reduced-motion: reduce)").matches);
  await twoFrames();
  removeEventListener("resize", fit);
  window.koviDrawnCover = { side, view, answer };
  // The benchmark and the tests read when the cover was drawn.
  performance.mark?.("kovi:cover-drawn");
  document.documentElement.dataset.coverDrawn = "1";
}

void drawCover()
  .catch((e) => console.debug("the cover is left to the player:", e))
  .finally(loadPlayer);
