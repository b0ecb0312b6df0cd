// The player movie in its four forms: the whole magazine ("KoviPlayer.swf", from the resources
// folder), the page being edited ("KoviPagePlayer.swf"), the cover alone for the cover picture
// ("KoviCoverPlayer.swf"), the movie inside a published magazine (served from its payload), and
// the web player of an exported site (files beside its page, reached by relative URLs).
import "./player.css";
import { PlayerCommand } from "@generated/protocol";
import { bridge } from "../shared/bridge";
import { loadDescription } from "./loadDescription";
import { magazineLanguage } from "./magazineLanguage";
import { showMessage, showNotice } from "./message";
import { Reader } from "./reader";
import { spreadFromFragment } from "./resumePlace";
import { mediaUrl } from "./requests";
import { exportedMp4, ONE_PAGE_QUERY } from "./webPages";
import { PictureSets } from "./pictureSizes";
import { earlyPictures } from "./firstPictures";
import { dropDrawnCover } from "./drawnCover";
import { SinglePage, theOnePage } from "./singlePage";
import { WebAddress } from "./webAddress";
import { openFromWebPage } from "./webOpen";
import { offlinePossible, startOffline } from "./offline";
import { loadWebDescription } from "./webDescription";
import { htmlLang, t } from "../shared/i18n";
import { exposeReaderForTests } from "../shared/testHooks";

const form = KOVI_PLAYER_FORM || "magazine";
const kovi = bridge();
// A web page has no host: what the player would tell one is no warning there.
if (form === "web") kovi.log = (message) => console.debug(message);
const url = (location: string) => mediaUrl(form === "published" ? "payload" : "resources", location);
const reducedMotion = typeof matchMedia === "function" && matchMedia("(prefers-reduced-motion: reduce)").matches;
// The cover picture is taken when every medium of the cover is drawn, or after this long at most.
const DRAWN_LIMIT_MS = 15000;

// What the exported page says the magazine's language is, before the player speaks on the page.
const exportedLanguage = form === "web" ? document.documentElement.getAttribute("lang") : null;

let drawnSent = false;
function drawn(): void {
  if (drawnSent) return;
  drawnSent = true;
  // Where the page's first script drew no cover, the player's first spread is the cover drawn.
  document.documentElement.dataset.coverDrawn = "1";
  document.documentElement.dataset.drawn = "1";
  kovi.fscommand(PlayerCommand.koviDrawn, "");
}

// The player says so when a file of its magazine turns out damaged.
kovi.on("koviNotice", (text) => {
  if (text) showNotice(document.body, text);
});

async function start(): Promise<void> {
  document.documentElement.lang = htmlLang();
  document.body.className = `k-body k-form-${form}`;
  const loaded = form === "web" ? await loadWebDescription() : await loadDescription();
  // The benchmark reads how long fetching and reading the description took.
  performance.mark?.("kovi:description-read");
  if (!loaded.ok) {
    showMessage(document.body, loaded.message, loaded.detail);
    drawn();
    return;
  }
  const magazine = loaded.magazine;
  document.title = magazine.title || document.title;
  // The document is in the magazine's language; the reader's controls say their own.
  const lang = magazineLanguage(magazine, exportedLanguage);
  if (lang !== undefined) document.documentElement.lang = lang;
  const pageCount = (magazine.cover ? 1 : 0) + magazine.pageCount + (magazine.backCover ? 1 : 0);

  if (form === "cover" || (form === "page" && pageCount === 1)) {
    const chosen = theOnePage(magazine);
    if (!chosen) {
      showMessage(document.body, t("这本杂志还没有页面。"), "");
      drawn();
      return;
    }
    const single = new SinglePage(magazine, chosen, { url, mode: form === "cover" ? "still" : "live" });
    single.mount(document.body, reducedMotion || form === "cover");
    const limit = new Promise<void>((resolve) => setTimeout(resolve, DRAWN_LIMIT_MS));
    await Promise.race([single.view.drawn.then(() => document.fonts?.ready), limit]);
    requestAnimationFrame(() => requestAnimationFrame(drawn));
    return;
  }

  if (pageCount === 0) {
    showMessage(document.body, t("这本杂志还没有页面。"), "");
    drawn();
    return;
  }
  if (form === "web") {
    let address: WebAddress | null = null;
    // Below a width where two pages would be unreadable, or on a portrait screen, one page at a
    // time. The reader is laid out for one of the two: crossing over lays the page out again, at
    // the page the address holds.
    const onePage = matchMedia(ONE_PAGE_QUERY);
    onePage.addEventListener("change", () => location.reload());
    const pictures = new PictureSets(window.koviPictureSizes);
    const early = earlyPictures(document, url);
    // A long magazine's page carries its first pages only: the others are fetched once the cover
    // is drawn, or before anything is shown when the address opens the magazine further on.
    let laterPages: Promise<void> | undefined;
    const fetchLaterPages = () =>
      (laterPages ??= (magazine.allPages?.() ?? Promise.resolve(false)).then(
        (shownEarly) => {
          pictures.add(window.koviMorePictureSizes);
          if (shownEarly) reader.redraw();
        },
        () => void showNotice(document.body, t("这本杂志的后面几页无法读取。")),
      ));
    const reader = new Reader(magazine, {
      lang,
      share: true,
      offline: offlinePossible(),
      single: onePage.matches,
      fullScreenOnlyWhereAllowed: true,
      url,
      bridge: kovi,
      onFirstDrawn: () => {
        // The page's own still of the cover has been drawn over.
        document.querySelector(".k-first")?.remove();
        dropDrawnCover();
        drawn();
        void fetchLaterPages();
        // The worker keeps the site's files: it starts once the cover has had the line alone.
        startOffline();
      },
      onSpread: (reading) => address?.arrived(reading),
      // No host to ask: the page opens web and mail addresses itself.
      openOutside: (link) => openFromWebPage(link, window),
      nativeVideo: exportedMp4,
      pictureSet: (url) => pictures.of(url),
      fetchedEarly: (url) => early.get(url) ?? null,
      firstSpreadFirst: true,
      takeOverCover: true,
    });
    address = new WebAddress(reader.readingSpreads, (reading) => reader.go(reading), window);
    const startSpread = address.startSpread();
    // Opened further on: the page's still of the cover is not what comes.
    if (startSpread !== 0) {
      document.querySelector(".k-first")?.remove();
      dropDrawnCover();
    }
    if (startSpread !== 0) await fetchLaterPages();
    reader.mount(document.body, startSpread);
    exposeReaderForTests(reader.book);
    return;
  }
  // An address that names a spread is a host starting the player again after the engine stopped.
  const resumeAt = spreadFromFragment(location.hash);
  const reader = new Reader(magazine, { lang, url, bridge: kovi, onFirstDrawn: drawn }, { spread: resumeAt, restarted: resumeAt !== undefined });
  reader.mount(document.body);
  exposeReaderForTests(reader.book);
}

void start().catch((e) => {
  showMessage(document.body, t("无法显示这本杂志。"), e instanceof Error ? e.message : String(e));
  drawn();
});
