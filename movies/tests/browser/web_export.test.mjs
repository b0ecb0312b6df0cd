// The exported web site in a real browser (Debian's Chromium, headless) served by a real web server
// (nginx) and opened from the disk: what a reader does with it, and what an accessibility check says.
//
//   KOVIDESK=build/stage/Kovidesk node --test tests/browser/web_export.test.mjs
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { cpSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync, mkdirSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { chromiumProgram, launchChromium } from "./chromium.mjs";
import { exportSample } from "./exportedSite.mjs";
import { nginxProgram, startNginx, startReadmeNginx } from "./nginx.mjs";

const kovidesk = process.env.KOVIDESK;
const missing = [!kovidesk && "KOVIDESK (the maker to export with)", !chromiumProgram && "chromium", !nginxProgram && "nginx"].filter(Boolean);
const skip = missing.length > 0 ? `needs ${missing.join(", ")}` : false;
const axeSource = readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");

let work, www, site, server, chromium, exported;
const shots = process.env.KOVI_SHOTS; // a folder for screenshots, to look at

before(async () => {
  if (skip) return;
  work = mkdtempSync(path.join(tmpdir(), "kovi-web-"));
  www = path.join(work, "www");
  site = path.join(www, "site");
  mkdirSync(www);
  exported = exportSample(kovidesk, work, site);
  // A site that embeds the magazine and listens to it.
  writeFileSync(
    path.join(www, "host.html"),
    '<!DOCTYPE html><html lang="en"><title>Host</title><body><script>window.heard = [];' +
      "addEventListener('message', (e) => heard.push(e.data));</script>" +
      '<iframe src="SITE/index.html#p=1" title="Magazine" width="900" height="640"></iframe></body></html>',
  );
  server = await startNginx(www, path.join(work, "nginx"));
  // The host page lives on another origin than the magazine, as on a real site.
  const host = path.join(www, "host.html");
  writeFileSync(host, readFileSync(host, "utf8").replace("SITE/", server.url + "site/"));
  chromium = await launchChromium();
});

after(async () => {
  await chromium?.close();
  await server?.stop();
  if (work) rmSync(work, { recursive: true, force: true });
});

async function open(url, viewport = { width: 1280, height: 800 }, language = null) {
  const page = await chromium.browser.newPage();
  await page.setViewport(viewport);
  // A reader whose browser asks for another language.
  if (language) await page.evaluateOnNewDocument((l) => Object.defineProperty(Navigator.prototype, "language", { get: () => l }), language);
  const problems = [];
  page.on("pageerror", (e) => problems.push(String(e)));
  // Errors and warnings alike: a reader's console stays quiet (but for what the headless
  // browser's software WebGL says about itself where a clip draws).
  const engines = /^Failed to load resource|WebGL/;
  page.on("console", (m) => ["error", "warn"].includes(m.type()) && !engines.test(m.text()) && problems.push(m.text()));
  // Only what the export said is missing may be missing on the server.
  const reported = [...exported.stderr.matchAll(/missing, [^:]*: (.*)/g)].map((m) => m[1].replace(/\\/g, "/"));
  page.on("response", (r) => {
    const file = decodeURIComponent(new URL(r.url()).pathname.replace(/^\/[^/]+\//, ""));
    if (r.status() >= 400 && !reported.includes(file)) problems.push(`${r.status()} ${r.url()}`);
  });
  await page.evaluateOnNewDocument(() => {
    window.pageChanges = [];
    addEventListener("kovi:pagechange", (e) => window.pageChanges.push(e.detail.page));
  });
  await page.goto(url);
  await page.waitForFunction(() => document.documentElement.dataset.drawn === "1");
  page.problems = problems;
  return page;
}

const spreadOf = (page) => page.evaluate(() => window.koviReader.bookForTests.spread);
const hashOf = (page) => page.evaluate(() => location.hash);
const waitHash = (page, hash) => page.waitForFunction((h) => location.hash === h, {}, hash);
// Opens the search panel and looks for the words; resolves once the status says what was found.
async function searchFor(page, words) {
  await page.click('button[aria-label="Search the magazine"]');
  await page.waitForSelector(".k-panel-search:not([hidden]) input");
  await page.type(".k-panel-search input", words);
  await page.waitForFunction(() => /found/i.test(document.querySelector(".k-panel-search .k-status")?.textContent ?? ""));
}
const foundMarks = (page) =>
  page.evaluate(() =>
    window.koviReader.bookForTests
      .visibleShells()
      .flatMap((s) => [...s.querySelectorAll("mark")])
      .map((m) => m.textContent),
  );

// Taken once the book has settled: a jump fades the spread in, and a picture taken then shows it
// under a grey wash.
async function shot(page, name) {
  if (!shots) return;
  await page.waitForFunction(() => (document.querySelector(".k-book")?.getAnimations() ?? []).length === 0);
  await page.screenshot({ path: path.join(shots, `${name}.png`) });
}

// Serious or critical accessibility findings, described for the failure message.
async function accessibilityFaults(page) {
  await page.evaluate(axeSource);
  const result = await page.evaluate(() => window.axe.run(document, { resultTypes: ["violations"] }));
  return result.violations
    .filter((v) => v.impact === "serious" || v.impact === "critical")
    .map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`);
}

test("the export names the missing file and every page's texts are plain HTML", { skip }, () => {
  assert.match(exported.stderr, /missing.*pictureLib\\missing\.jpg/);
  const index = readFileSync(path.join(site, "index.html"), "utf8");
  assert.match(index, /<title>Harbour Town<\/title>/);
  assert.match(index, /<meta name="description" content="Harbour Town Spring issue/);
  assert.match(index, /<meta http-equiv="Content-Security-Policy" content="default-src 'self'/);
  for (const address of ["cover", "1", "2", "3", "4", "5", "6", "back"]) assert.match(index, new RegExp(`<a href="#p=${address}">`));
  assert.match(index, /Boats at dawn, from the lighthouse\./);
});

test("served by nginx: the cover shows, keys and a click turn, every turn is told", { skip }, async () => {
  const page = await open(server.url + "site/");
  assert.equal(await spreadOf(page), 0);
  assert.equal(await hashOf(page), "#p=cover");
  assert.match(await page.$eval(".k-stage", (el) => el.innerText), /Harbour Town/);
  // A picture is drawn into a canvas only once it has come.
  assert.ok(await page.$('.k-stage img[src*="pictureLib"], .k-stage [style*="pictureLib"], .k-stage canvas.k-fill'), "the cover's picture is on the page");
  await shot(page, "cover");
  const entries = await page.evaluate(() => history.length);
  await page.keyboard.press("ArrowRight");
  await waitHash(page, "#p=1");
  await page.click('button[aria-label="Next page"]');
  await waitHash(page, "#p=3");
  assert.equal(await spreadOf(page), 2);
  assert.deepEqual(await page.evaluate(() => window.pageChanges), ["cover", "1", "3"]);
  // No history entry for any of it: turning is no navigation.
  assert.equal(await page.evaluate(() => history.length), entries);
  assert.deepEqual(page.problems, []);
  await page.close();
});

test("an address opens its spread; Back returns to it after a jump", { skip }, async () => {
  const page = await open(server.url + "site/#p=5");
  assert.equal(await spreadOf(page), 3);
  await page.click('button[aria-label="Table of contents"]');
  const stories = await page.waitForSelector("xpath///*[contains(@class,'k-panel')]//*[self::button or self::a][contains(., 'Stories')]");
  await stories.click();
  await waitHash(page, "#p=1");
  await page.goBack();
  await waitHash(page, "#p=5");
  await page.waitForFunction(() => window.koviReader.bookForTests.spread === 3);
  await page.close();
});

test("a video plays from the server with ranges and seeks", { skip }, async () => {
  const page = await chromium.browser.newPage();
  await page.setCacheEnabled(false);
  const statuses = [];
  page.on("response", (r) => r.url().includes("videos/") && statuses.push([r.url().split("/").pop(), r.status()]));
  await page.goto(server.url + "site/#p=3");
  const video = await page.waitForSelector(".k-stage video");
  assert.match(await video.evaluate((v) => v.currentSrc || v.src), /videos\/clip\.mp4$/);
  await video.evaluate((v) => {
    v.muted = true;
    return v.play();
  });
  await page.waitForFunction((v) => v.currentTime > 0.5, {}, video);
  await video.evaluate(
    (v) =>
      new Promise((resolve) => {
        v.addEventListener("seeked", resolve, { once: true });
        v.currentTime = 4.5;
      }),
  );
  assert.ok((await video.evaluate((v) => v.currentTime)) >= 4.4);
  assert.ok(
    statuses.some(([name, status]) => name === "clip.mp4" && status === 206),
    JSON.stringify(statuses),
  );
  const type = await page.evaluate(async () => (await fetch("videos/clip.mp4", { method: "HEAD" })).headers.get("content-type"));
  assert.equal(type, "video/mp4");
  await page.close();
});

test("without scripts the page shows every page's texts, each reached by its address", { skip }, async () => {
  const page = await chromium.browser.newPage();
  await page.setJavaScriptEnabled(false);
  await page.goto(server.url + "site/");
  // Sections off the screen are not laid out until scrolled to, so their words are looked for in
  // the page's text and the texts' block is checked to be shown.
  const { shown, text } = await page.evaluate(() => {
    const main = document.getElementById("k-text-pages");
    return { shown: !!main && main.checkVisibility(), text: main?.textContent ?? "" };
  });
  assert.ok(shown, "the plain texts are shown");
  assert.match(text, /Boats at dawn, from the lighthouse\./);
  assert.ok(await page.$('section[id="p=1"] a[href="#p=1"]'), "page 1's section with its link");
  await page.close();
});

// What a fresh browser on a slow link asks the server for until the cover is drawn, in order: each
// request with what asked for it, and when each finished.
async function requestsUntilDrawn(viewport) {
  const context = await chromium.browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(viewport);
  await page.emulateNetworkConditions({ download: 200000, upload: 90000, latency: 150 });
  const log = [];
  const file = (r) => decodeURIComponent(new URL(r.url()).pathname.replace(/^\/site\//, ""));
  page.on("request", (r) => log.push({ event: "asked", file: file(r) }));
  page.on("requestfinished", (r) => log.push({ event: "came", file: file(r) }));
  // The page's own pictures of the cover, as each came (the player takes them away once drawn).
  await page.evaluateOnNewDocument(() => {
    window.earlyCame = [];
    document.addEventListener("load", (e) => e.target.dataset?.kFirst !== undefined && window.earlyCame.push(e.target.currentSrc), true);
  });
  await page.goto(server.url + "site/");
  await page.waitForFunction(() => document.documentElement.dataset.drawn === "1");
  const early = (await page.evaluate(() => window.earlyCame)).map((src) => decodeURIComponent(new URL(src).pathname.replace(/^\/site\//, "")));
  const untilDrawn = log.slice();
  await context.close();
  return { log: untilDrawn, early };
}

test("the cover first: the page asks for the cover's pictures itself, once each, the first spread's after them", { skip }, async () => {
  for (const viewport of [
    { width: 1280, height: 800 },
    // The page's guess of the cover's width is a fraction of a pixel over 400, the player's not.
    { width: 1280, height: 632 },
    { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  ]) {
    const { log, early } = await requestsUntilDrawn(viewport);
    const where = `${viewport.width}x${viewport.height}: ${JSON.stringify(log)}`;
    assert.ok(early.length > 0, `the page names the cover's pictures (${where})`);
    const asked = log.filter((e) => e.event === "asked");
    const playerCame = log.findIndex((e) => e.event === "came" && e.file === "kovi/player.js");
    for (const picture of early) {
      assert.ok(log.findIndex((e) => e.event === "asked" && e.file === picture) < playerCame, `${picture} is asked for before the player has come (${where})`);
    }
    // No other copy of a cover picture is fetched (the player takes the one the page chose).
    const stem = (f) => f.replace(/\.\d+w(\.[a-z]+)$/, "$1");
    const coverStems = new Set(early.map(stem));
    const pictures = asked.filter((e) => e.file.startsWith("pictureLib/"));
    assert.deepEqual(
      pictures
        .filter((e) => coverStems.has(stem(e.file)))
        .map((e) => e.file)
        .sort(),
      early.slice().sort(),
      where,
    );
    // What the cover does not need is not fetched for it.
    assert.ok(!asked.some((e) => e.file === "kovi/flv.js"), `no FLV rewrite for the cover (${where})`);
  }

  // The first spread's pictures wait for the cover's: with the cover's picture held back, the
  // page's first script has drawn the cover's page, waiting for its picture, and nothing else is
  // asked for: no picture beside the cover, and not the player that would lay those pages out.
  // The window is one where the page and the player would pick different copies by themselves.
  const context = await chromium.browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1280, height: 632 });
  await page.setRequestInterception(true);
  let release;
  const held = new Promise((resolve) => (release = resolve));
  const pictures = [];
  let playerAsked = false;
  page.on("request", (r) => {
    const file = new URL(r.url()).pathname;
    if (file.includes("/pictureLib/")) pictures.push(file.split("/").pop());
    if (file.endsWith("/kovi/player.js")) playerAsked = true;
    if (file.includes("/pictureLib/s0001")) held.then(() => r.continue());
    else r.continue();
  });
  await page.goto(server.url + "site/", { waitUntil: "domcontentloaded" });
  await page.waitForFunction(() => document.querySelector(".k-first .k-page .k-bg img"));
  assert.deepEqual(
    pictures.filter((f) => !f.startsWith("s0001")),
    [],
    "no picture beside the cover is asked for yet",
  );
  assert.equal(playerAsked, false, "the player waits for the cover");
  release();
  await page.waitForFunction(() => document.documentElement.dataset.drawn === "1");
  await page.waitForFunction(() => document.querySelectorAll(".k-shell img[src], .k-shell canvas").length > 1);
  assert.equal(pictures.filter((f) => f.startsWith("s0001")).length, 1, JSON.stringify(pictures));
  // The FLV rewrite left out of the player's script comes as a script of its own, as a video asks.
  const flv = await page.evaluate(
    () =>
      new Promise((resolve) => {
        const script = Object.assign(document.createElement("script"), { src: "kovi/flv.js" });
        script.onload = () => resolve(typeof window.koviFlvToMp4);
        script.onerror = () => resolve("not loaded");
        document.head.append(script);
      }),
  );
  assert.equal(flv, "function");
  await context.close();
});

test("the cover is drawn before the player's script has come; the player takes that cover over and nothing is fetched twice", { skip }, async () => {
  for (const viewport of [
    { width: 1280, height: 800 },
    { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  ]) {
    const context = await chromium.browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport(viewport);
    await page.setRequestInterception(true);
    let release;
    const held = new Promise((resolve) => (release = resolve));
    const asked = [];
    page.on("request", (r) => {
      const url = new URL(r.url());
      if (url.protocol.startsWith("http")) asked.push(decodeURIComponent(url.pathname.replace(/^\/site\//, "")));
      if (url.pathname.endsWith("/kovi/player.js")) held.then(() => r.continue());
      else r.continue();
    });
    await page.goto(server.url + "site/", { waitUntil: "domcontentloaded" });
    await page.waitForFunction(() => document.documentElement.dataset.coverDrawn === "1", { timeout: 20000 });
    // The cover's words are shown (its entrance played), with the player's script still held back.
    const before = await page.evaluate(() => {
      const cover = document.querySelector(".k-first .k-page");
      if (cover) cover.dataset.drawnFirst = "1";
      return { words: cover?.innerText ?? "", player: !!window.koviReader };
    });
    const where = `${viewport.width}x${viewport.height}`;
    assert.match(before.words, /Harbour Town/, where);
    assert.equal(before.player, false, where);
    release();
    await page.waitForFunction(() => document.documentElement.dataset.drawn === "1");
    await page.waitForFunction(() => document.querySelectorAll(".k-shell img[src], .k-shell canvas").length > 1);
    const after = await page.evaluate(() => {
      const drawnAt = performance.getEntriesByName("kovi:cover-drawn")[0]?.startTime;
      const player = performance.getEntriesByType("resource").find((e) => e.name.endsWith("/kovi/player.js"));
      return {
        taken: window.koviReader.bookForTests.visibleShells().some((s) => s.querySelector('.k-page[data-drawn-first="1"]')),
        pageStill: !!document.querySelector(".k-first"),
        playerAfterCover: drawnAt !== undefined && player !== undefined && player.startTime >= drawnAt,
      };
    });
    assert.deepEqual(
      asked.filter((file, i) => asked.indexOf(file) !== i),
      [],
      `nothing fetched twice (${where}): ${asked.join(" ")}`,
    );
    // The very page drawn first is the one the book shows: nothing drawn again, nothing flashes.
    assert.ok(after.taken, `the book shows the page drawn first (${where})`);
    assert.equal(after.pageStill, false, where);
    assert.ok(after.playerAfterCover, `the player is asked for once the cover is drawn (${where})`);
    await context.close();
  }
});

test("a long magazine: the cover comes before its later pages, which come after it and read as the others", { skip }, async () => {
  const long = path.join(www, "long");
  mkdirSync(path.join(work, "long"));
  exportSample(kovidesk, path.join(work, "long"), long, ["--plain", "--pages", "40"]);
  const page = await chromium.browser.newPage();
  await page.goto(server.url + "long/");
  await page.waitForFunction(() => performance.getEntriesByType("resource").some((e) => e.name.endsWith("/koviPages.js")));
  // Every picture asked for before the later pages had come whole: the cover's came first.
  const [laterAt, pictures] = await page.evaluate(() => {
    const entries = performance.getEntriesByType("resource");
    const later = entries.find((e) => e.name.endsWith("/koviPages.js")).startTime;
    return [later, entries.filter((e) => e.name.includes("/pictureLib/") && e.startTime < later).map((e) => [e.name, e.responseEnd])];
  });
  assert.ok(pictures.length > 0, "the cover's pictures came before the later pages were asked for");
  for (const [name, end] of pictures) assert.ok(end <= laterAt, `${name} came at ${end} ms, the later pages were asked for at ${laterAt} ms`);
  await page.evaluate(() => (location.hash = "#p=33"));
  await page.waitForFunction(() => /Page 33: words/.test(document.querySelector(".k-stage").innerText));
  await page.close();

  // A reader who goes far before the later pages have come sees them once they come.
  const slow = await chromium.browser.newPage();
  // The site's service worker, registered by the visit above, would fetch the later pages itself.
  await slow.setBypassServiceWorker(true);
  await slow.setRequestInterception(true);
  let release;
  const held = new Promise((resolve) => (release = resolve));
  slow.on("request", (r) => (r.url().endsWith("/koviPages.js") ? held.then(() => r.continue()) : r.continue()));
  await slow.goto(server.url + "long/");
  await slow.waitForFunction(() => document.documentElement.dataset.drawn === "1");
  await slow.evaluate(() => (location.hash = "#p=37"));
  await slow.waitForFunction(() => location.hash === "#p=37" && window.koviReader.bookForTests.spread === 19);
  assert.doesNotMatch(await slow.$eval(".k-stage", (el) => el.innerText), /Page 37: words/, "not come yet");
  release();
  await slow.waitForFunction(() => /Page 37: words/.test(document.querySelector(".k-stage").innerText));
  await slow.close();
  // An address further on waits for the later pages before it shows its spread, from the server
  // and from the disk alike.
  for (const address of [server.url + "long/#p=30", pathToFileURL(path.join(long, "index.html")).href + "#p=30"]) {
    const deep = await open(address);
    assert.match(await deep.$eval(".k-stage", (el) => el.innerText), /Page 30: words/, address);
    assert.deepEqual(deep.problems, [], address);
    await deep.close();
  }
});

test("the browser's own find finds a page's text", { skip }, async () => {
  const page = await open(server.url + "site/#p=3");
  assert.equal(await page.evaluate(() => window.find("Boats at dawn, from the lighthouse")), true);
  assert.equal(await page.evaluate(() => window.find("words on no page at all")), false);
  await page.close();
});

test("a phone: one page at a time, a drag turns and lies back, the bar fits the screen", { skip }, async () => {
  const phone = { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 2 };
  const page = await open(server.url + "site/#p=1", phone);
  const shown = () => page.evaluate(() => window.koviReader.bookForTests.visibleShells().map((s) => s.getAttribute("aria-label")));
  assert.deepEqual(await shown(), ["Page 1"]);
  // The page fills the width of the screen, inside it.
  const box = await page.evaluate(() => {
    const r = window.koviReader.bookForTests.visibleShells()[0].getBoundingClientRect();
    return { left: r.left, right: r.right, width: r.width };
  });
  assert.ok(box.left >= 0 && box.right <= 390 && box.width > 300, JSON.stringify(box));
  // The page's 1600-pixel photograph comes as the export's copy twice the page wide, which is
  // what a page about 380 CSS pixels wide on a screen of density 2 shows.
  await page.waitForFunction(() => performance.getEntriesByType("resource").some((e) => /s0002\.800w\.jpg$/.test(e.name)));
  const photographs = await page.evaluate(() =>
    performance
      .getEntriesByType("resource")
      .map((e) => e.name)
      .filter((n) => /s0002/.test(n)),
  );
  assert.ok(!photographs.some((n) => /s0002\.jpg$/.test(n)), photographs.join(" "));
  await shot(page, "phone");
  // A finger's drag, however slowly the events come: the page follows it from the first move
  // (the layer folds it under the finger) and turns when let go past the middle of the page.
  // The browser hands touch moves to the page with its next frame: wait for the fold to show.
  const folded = () => page.waitForFunction(() => window.koviReader.bookForTests.layerState() === "user_fold");
  const drag = async (xs) => {
    await page.touchscreen.touchStart(xs[0], 400);
    for (const x of xs.slice(1)) await page.touchscreen.touchMove(x, 400);
  };
  const settled = () => page.waitForFunction(() => window.koviReader.bookForTests.layerState() === "read");
  await drag([340, 320, 250]);
  await folded();
  // Back to where it started before letting go: no flick, short of the middle, the page lies back.
  await page.touchscreen.touchMove(330, 400);
  await page.touchscreen.touchEnd();
  await settled();
  assert.equal(await hashOf(page), "#p=1");
  await drag([340, 240, 140, 40]);
  await page.touchscreen.touchEnd();
  await waitHash(page, "#p=2");
  await settled();
  assert.deepEqual(await shown(), ["Page 2"]);
  // A drag to the right turns back, though the finger starts on the one page shown.
  await drag([60, 160, 260, 360]);
  await folded();
  await page.touchscreen.touchEnd();
  await waitHash(page, "#p=1");
  await settled();
  await drag([340, 240, 140, 40]);
  await page.touchscreen.touchEnd();
  await waitHash(page, "#p=2");
  // Every control of the bar lies on the screen.
  const outside = await page.$$eval(
    ".k-bar button, .k-bar input",
    (els) =>
      els.filter((e) => {
        const r = e.getBoundingClientRect();
        return r.right > innerWidth || r.bottom > innerHeight || r.left < 0;
      }).length,
  );
  assert.equal(outside, 0);
  await page.close();
});

test("the browser's language picks the controls' words; the document and the pages say the magazine's", { skip }, async () => {
  // What readers without scripts and search engines get.
  assert.match(readFileSync(path.join(site, "index.html"), "utf8"), /<html lang="en">/);
  // The page field names the cover in the reader's language too.
  const cases = [
    ["zh-CN", "zh-CN", ["下一页", "杂志目录", "全屏"], "封面"],
    ["fr-FR", "zh-CN", ["下一页", "杂志目录", "全屏"], "封面"],
    ["en-GB", "en", ["Next page", "Table of contents", "Full screen"], "Cover"],
  ];
  for (const [language, controls, words, cover] of cases) {
    const page = await open(server.url + "site/", undefined, language);
    const shown = await page.evaluate(() => ({
      document: document.documentElement.lang,
      bar: document.querySelector(".k-bar").closest("[lang]").lang,
      page: window.koviReader.bookForTests.visibleShells()[0].querySelector(".k-text").closest("[lang]").lang,
      labels: [...document.querySelectorAll(".k-bar button")].map((b) => b.getAttribute("aria-label")),
      field: document.querySelector(".k-pagefield").value,
    }));
    assert.deepEqual([shown.document, shown.bar, shown.page], ["en", controls, "en"], language);
    assert.equal(shown.field, cover, `${language}: the page field at the cover`);
    for (const word of words) assert.ok(shown.labels.includes(word), `${language}: ${word} in ${shown.labels}`);
    await page.click(`button[aria-label="${words[1]}"]`);
    assert.equal(await page.$eval(".k-panel:not([hidden])", (p) => p.closest("[lang]").lang), controls, `${language}: the panel`);
    await shot(page, `language-${language}`);
    await page.close();
  }
});

test("inside a frame: page changes reach the site, full screen is not offered", { skip }, async () => {
  const page = await chromium.browser.newPage();
  await page.goto(server.otherOrigin + "host.html");
  await page.waitForFunction(() => window.heard.some((m) => m && m.type === "kovi:pagechange" && m.page === "1"));
  const frame = page.frames().find((f) => f.url().includes("/site/"));
  await frame.waitForFunction(() => document.documentElement.dataset.drawn === "1");
  assert.equal(await frame.$('button[aria-label="Full screen"]'), null);
  assert.ok(await frame.$('button[aria-label="Next page"]'));
  await page.close();
  const top = await open(server.url + "site/");
  assert.ok(await top.$('button[aria-label="Full screen"]'), "a page of its own offers full screen");
  await top.close();
});

test("opened from the disk: pictures, texts, video; clips say they need a server", { skip }, async () => {
  const url = pathToFileURL(path.join(site, "index.html")).href;
  const page = await open(url + "#p=3");
  assert.equal(await spreadOf(page), 2);
  assert.match(await page.$eval(".k-stage", (el) => el.innerText), /Boats on film/);
  const video = await page.waitForSelector(".k-stage video");
  await video.evaluate((v) => {
    v.muted = true;
    return v.play();
  });
  await page.waitForFunction((v) => v.currentTime > 0.3, {}, video);
  await page.click('button[aria-label="Next page"]');
  await waitHash(page, "#p=5");
  await page.waitForFunction(() => /web server/.test(document.querySelector(".k-stage")?.innerText ?? ""));
  await shot(page, "file-notes");
  // The pictures of the cover arrived from the disk.
  await page.goto(url + "#p=cover");
  await page.waitForFunction(() => document.documentElement.dataset.drawn === "1");
  // Each either shown as it came or drawn into a canvas once it came.
  const pictures = await page.$$eval(
    ".k-stage img, .k-stage canvas.k-fill",
    (all) => all.filter((i) => i.localName === "canvas" || (i.complete && i.naturalWidth > 0)).length,
  );
  assert.ok(pictures > 0);
  await page.close();
});

test("no serious or critical accessibility fault on the cover, a spread, a spread with media and each panel", { skip }, async () => {
  const page = await open(server.url + "site/");
  const faults = { cover: await accessibilityFaults(page) };
  await page.click('button[aria-label="Next page"]');
  await waitHash(page, "#p=1");
  faults.spread = await accessibilityFaults(page);
  await page.click('button[aria-label="Next page"]');
  await waitHash(page, "#p=3");
  await page.waitForSelector(".k-stage video");
  faults.media = await accessibilityFaults(page);
  for (const panel of ["Table of contents", "Page thumbnails", "Search the magazine"]) {
    await page.click(`button[aria-label="${panel}"]`);
    await page.waitForSelector(".k-panel:not([hidden])");
    faults[panel] = await accessibilityFaults(page);
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => !document.querySelector(".k-panel:not([hidden])"));
  }
  await searchFor(page, "harbour");
  faults.results = await accessibilityFaults(page);
  assert.deepEqual(faults, { cover: [], spread: [], media: [], "Table of contents": [], "Page thumbnails": [], "Search the magazine": [], results: [] });
  await page.close();
});

test("search: every page found is listed and reached, and the words found are marked on the page", { skip }, async () => {
  const page = await open(server.url + "site/");
  await searchFor(page, "LIGHTHOUSE");
  assert.equal(await page.$eval(".k-panel-search .k-status", (el) => el.textContent), "1 page found");
  // The result's name is what it shows: the words, then the page.
  const result = await page.$eval(".k-panel-search .k-entry", (b) => ({ text: b.innerText.replace(/\s+/g, " "), label: b.getAttribute("aria-label") }));
  assert.equal(result.label, null);
  assert.match(result.text, /Boats at dawn, from the lighthouse\. Page 4$/);
  await shot(page, "search");
  await page.click(".k-panel-search .k-entry");
  await waitHash(page, "#p=3");
  await page.waitForFunction(() => document.querySelector(".k-stage mark.k-found"));
  assert.deepEqual(await foundMarks(page), ["lighthouse"]);
  await shot(page, "search-found");
  // Turning on takes the marks off.
  await page.keyboard.press("ArrowRight");
  await waitHash(page, "#p=5");
  assert.deepEqual(await foundMarks(page), []);
  assert.equal(await page.$(".k-stage mark"), null);
  // Opened again, the search holds the last words selected: what is typed replaces them.
  if (await page.$(".k-panel-search:not([hidden])")) await page.keyboard.press("Escape");
  await page.waitForSelector(".k-panel-search input", { hidden: true });
  await searchFor(page, "dawn");
  assert.equal(await page.$eval(".k-panel-search input", (field) => field.value), "dawn");
  assert.deepEqual(page.problems, []);
  await page.close();

  // A word on every one of a thousand pages: all are counted, the list makes its buttons as it is
  // scrolled, and the last page found is reached.
  const long = path.join(www, "thousand");
  mkdirSync(path.join(work, "thousand"));
  exportSample(kovidesk, path.join(work, "thousand"), long, ["--plain", "--blank", "--pages", "1000"]);
  const reader = await open(server.url + "thousand/");
  await searchFor(reader, "page");
  assert.equal(await reader.$eval(".k-panel-search .k-status", (el) => el.textContent), "1002 pages found");
  const made = () => reader.$$eval(".k-panel-search li", (items) => items.length);
  assert.ok((await made()) < 100, `${await made()} results made before any scrolling`);
  await reader.waitForFunction(() => {
    const panel = document.querySelector(".k-panel-search");
    panel.scrollTop = panel.scrollHeight;
    return panel.querySelectorAll("li").length === 1002;
  });
  const last = await reader.$eval(".k-panel-search li:last-child", (li) => ({
    text: li.innerText,
    at: li.getAttribute("aria-posinset"),
    of: li.getAttribute("aria-setsize"),
  }));
  assert.deepEqual([last.at, last.of], ["1002", "1002"]);
  assert.match(last.text, /Back cover/);
  await reader.click(".k-panel-search li:last-child button");
  await waitHash(reader, "#p=back");
  assert.deepEqual(reader.problems, []);
  await reader.close();
});

test("a button's web address opens in a new tab that has no hold on the magazine", { skip }, async () => {
  const page = await open(server.url + "site/#p=3");
  const opened = chromium.browser.waitForTarget((t) => t.url() === "https://example.com/harbour");
  const button = await page.waitForSelector('xpath///button[contains(., "Harbour website")]');
  await button.click();
  const target = await opened;
  assert.equal(target._getTargetInfo().canAccessOpener, false);
  assert.equal(await hashOf(page), "#p=3");
  assert.deepEqual(page.problems, []);
  await (await target.page())?.close();
  await page.close();
});

test("Flash clips: Ruffle only comes with a clip that is there; a clip that cannot play says why, in the reader's words", { skip }, async () => {
  // The project as opened carries no clip: the site carries no Ruffle, and the reader never fetches it.
  assert.match(exported.stderr, /missing.*flash\\clip\.swf/);
  assert.equal(existsSync(path.join(site, "ruffle")), false, "no Ruffle in a site without clips");
  const why = (page) =>
    page.waitForFunction(() => {
      const box = window.koviReader.bookForTests
        .visibleShells()
        .map((s) => s.querySelector(".k-type-flash .k-missing"))
        .find(Boolean);
      return box && box.innerText.replace(/\s+/g, " ");
    });
  const ruffleAsked = (page) => page.evaluate(() => performance.getEntriesByType("resource").some((e) => e.name.includes("/ruffle/")));
  for (const language of ["en-GB", "zh-CN"]) {
    const page = await open(server.url + "site/#p=5", undefined, language);
    const words = await (await why(page)).jsonValue();
    assert.match(words, language === "en-GB" ? /clip\.swf Its file is not in the magazine\./ : /clip\.swf 文件不在杂志里。/);
    assert.equal(await ruffleAsked(page), false);
    await shot(page, `clip-missing-${language}`);
    await page.close();
  }
  // The same site with Ruffle and its clip, once damaged and once whole.
  const clips = path.join(www, "clips");
  cpSync(site, clips, { recursive: true });
  cpSync(path.join(path.dirname(kovidesk), "SoftWareResources", "FlashResources", "ruffle"), path.join(clips, "ruffle"), { recursive: true });
  const index = path.join(clips, "index.html");
  writeFileSync(index, readFileSync(index, "utf8").replace("script-src 'self'", "script-src 'self' 'wasm-unsafe-eval'"));
  mkdirSync(path.join(clips, "flash"));
  writeFileSync(path.join(clips, "flash", "clip.swf"), "not a clip at all, whatever its name says");
  const damaged = await open(server.url + "clips/#p=5");
  assert.match(await (await why(damaged)).jsonValue(), /clip\.swf This clip cannot be played here\./);
  assert.equal(await ruffleAsked(damaged), false, "a file that is no clip costs no Ruffle");
  await damaged.close();
  cpSync(path.join(work, "magazine", "flash", "clip.swf"), path.join(clips, "flash", "clip.swf"));
  const whole = await open(server.url + "clips/#p=5");
  const size = await whole.waitForFunction(() => {
    const player = document.querySelector(".k-stage .k-ruffle");
    const metadata = player?.ruffle?.().metadata;
    return metadata && `${metadata.width}x${metadata.height}`;
  });
  assert.equal(await size.jsonValue(), "400x300");
  assert.equal(await whole.$(".k-type-flash .k-missing"), null);
  assert.deepEqual(whole.problems, []);
  await whole.close();
});

test("zoom: about the page shown, kept on the screen; a double-click zooms about the pointer", { skip }, async () => {
  const page = await open(server.url + "site/");
  // The cover lies alone on the right half: zoomed, it is in the middle of the view, as high as it.
  await page.keyboard.press("+");
  const settled = (scale) =>
    page.waitForFunction(
      (z) => {
        const layer = document.querySelector(".k-zoom");
        return Math.abs(layer.getBoundingClientRect().width / layer.offsetWidth - z) < 0.001;
      },
      {},
      scale,
    );
  await settled(1.5);
  const cover = await page.evaluate(() => {
    const r = window.koviReader.bookForTests.visibleShells()[0].getBoundingClientRect();
    const v = document.querySelector(".k-stage").getBoundingClientRect();
    return { middle: (r.left + r.right) / 2 - (v.left + v.right) / 2, top: r.top - v.top, bottom: r.bottom - v.bottom };
  });
  assert.ok(Math.abs(cover.middle) < 1 && cover.top <= 0 && cover.bottom >= 0, JSON.stringify(cover));
  await shot(page, "zoom-cover");
  // Narrower than the view, the cover stays in its middle however far the reader pans.
  const transform = () => page.$eval(".k-zoom", (layer) => layer.style.transform);
  const centred = await transform();
  for (let i = 0; i < 10; i++) await page.keyboard.press("ArrowLeft");
  assert.equal(await transform(), centred);
  await page.keyboard.press("0");
  await settled(1);

  await page.keyboard.press("ArrowRight");
  await waitHash(page, "#p=1");
  const where = () =>
    page.evaluate(() => {
      const r = window.koviReader.bookForTests.visibleShells()[0].getBoundingClientRect();
      return { left: r.left, top: r.top, width: r.width, height: r.height };
    });
  const before = await where();
  const pointer = { x: before.left + before.width / 3, y: before.top + before.height / 2 };
  await page.mouse.click(pointer.x, pointer.y, { clickCount: 2 });
  await settled(2);
  const after = await where();
  // The point of the page under the pointer is still under it.
  assert.ok(Math.abs((pointer.x - after.left) / after.width - 1 / 3) < 0.005, JSON.stringify({ before, after }));
  assert.ok(Math.abs((pointer.y - after.top) / after.height - 1 / 2) < 0.005, JSON.stringify({ before, after }));
  assert.deepEqual(page.problems, []);
  await page.close();
});

test("placeholders never cover a label; on a phone thumbnails are single pages and panels leave the bar free", { skip }, async () => {
  const page = await open(server.url + "site/#p=3");
  // The button's picture is missing (the export said so): its label stays readable over the stripes.
  const button = await page.waitForSelector('xpath///button[contains(., "To the back cover")]');
  const seen = await button.evaluate((b) => {
    const label = b.querySelector(".k-button-text").getBoundingClientRect();
    const atLabel = document.elementFromPoint((label.left + label.right) / 2, (label.top + label.bottom) / 2);
    return { stripes: b.querySelector(".k-missing")?.innerText ?? null, onTop: !!atLabel?.closest(".k-button-text") };
  });
  assert.deepEqual(seen, { stripes: "", onTop: true });
  await page.close();

  const phone = await open(server.url + "site/#p=2", { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
  for (const panel of ["Table of contents", "Page thumbnails", "Search the magazine"]) {
    await phone.click(`button[aria-label="${panel}"]`);
    const shown = await phone.waitForSelector(".k-panel:not([hidden])");
    const [panelBottom, barTop] = await shown.evaluate((p) => [p.getBoundingClientRect().bottom, document.querySelector(".k-bar").getBoundingClientRect().top]);
    assert.ok(panelBottom <= barTop, `${panel} reaches ${panelBottom}, the bar begins at ${barTop}`);
    if (panel === "Page thumbnails") {
      await phone.waitForSelector(".k-thumb-pages");
      const slots = await phone.$$eval(".k-thumb-pages", (all) => all.map((p) => [p.offsetWidth, p.querySelector(".k-thumb-page").offsetWidth]));
      assert.ok(slots.length > 0 && slots.every(([slot, one]) => slot === one), JSON.stringify(slots));
      await shot(phone, "phone-thumbnails");
    }
    await phone.keyboard.press("Escape");
    await phone.waitForFunction(() => !document.querySelector(".k-panel:not([hidden])"));
  }
  assert.deepEqual(phone.problems, []);
  await phone.close();
});

test("share: a phone's own sheet gets the page's address; elsewhere the address is copied", { skip }, async () => {
  await chromium.browser
    .defaultBrowserContext()
    .overridePermissions(server.url.replace(/\/$/, ""), ["clipboard-read", "clipboard-write", "clipboard-sanitized-write"]);
  const page = await open(server.url + "site/#p=3");
  assert.equal(await page.evaluate(() => typeof navigator.share), "undefined", "this browser offers no sharing");
  await page.click('button[aria-label="Share this page"]');
  await page.waitForFunction(() => document.querySelector(".k-told")?.textContent === "The address of this page is copied.");
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), server.url + "site/#p=3");
  await shot(page, "share-copied");
  await page.close();

  const phone = { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 2 };
  const sharing = await chromium.browser.newPage();
  await sharing.setViewport(phone);
  await sharing.evaluateOnNewDocument(() => {
    navigator.share = (data) => {
      window.shared = data;
      return Promise.resolve();
    };
  });
  await sharing.goto(server.url + "site/#p=2");
  await sharing.waitForFunction(() => document.documentElement.dataset.drawn === "1");
  await sharing.click('button[aria-label="Share this page"]');
  const shared = await sharing.waitForFunction(() => window.shared);
  assert.deepEqual(await shared.jsonValue(), { title: "Harbour Town", url: server.url + "site/#p=2" });
  await sharing.close();
});

test("the README's nginx configuration: texts compressed, media kept a day, the site's policy as a header with the frames it allows", { skip }, async () => {
  // Host pages on the other test server: under one of its names it may frame the site, under the other not.
  const allowed = new URL(server.otherOrigin).origin;
  const refused = new URL(server.url).origin;
  const configured = await startReadmeNginx(www, path.join(work, "nginx-readme"), allowed);
  try {
    // Each answer read whole: nginx stops only once it has sent everything.
    const get = async (file) => {
      const response = await fetch(configured.url + file, { headers: { "Accept-Encoding": "gzip" } });
      await response.arrayBuffer();
      return response;
    };
    const player = await get("site/kovi/player.js");
    assert.equal(player.headers.get("content-encoding"), "gzip");
    assert.equal(player.headers.get("cache-control"), "no-cache");
    const picture = await get("site/pictureLib/s0001.jpg");
    assert.equal(picture.status, 200);
    assert.equal(picture.headers.get("cache-control"), "public, max-age=86400");
    const index = await get("site/");
    assert.match(index.headers.get("content-security-policy"), new RegExp(`; frame-ancestors 'self' ${allowed}$`));
    assert.equal(index.headers.get("x-content-type-options"), "nosniff");
    // The policy the header adds leaves the player whole.
    const page = await open(configured.url + "site/#p=3");
    assert.match(await page.$eval(".k-stage", (el) => el.innerText), /Boats on film/);
    assert.deepEqual(page.problems, []);
    await page.close();

    const frames = () =>
      `<!DOCTYPE html><html lang="en"><title>Host</title><body>` +
      `<iframe src="${configured.url}site/index.html#p=1" title="Magazine" width="900" height="640"></iframe></body></html>`;
    writeFileSync(path.join(www, "host-readme.html"), frames());
    const host = await chromium.browser.newPage();
    await host.goto(`${allowed}/host-readme.html`);
    // The page's load waits for its frame's.
    const frame = host.frames().find((f) => f.url().includes("/site/"));
    await frame.waitForFunction(() => document.documentElement.dataset.drawn === "1");
    await host.close();
    const other = await chromium.browser.newPage();
    const refusal = new Promise((resolve) => other.on("console", (m) => /frame-ancestors/.test(m.text()) && resolve(m.text())));
    await other.goto(`${refused}/host-readme.html`);
    assert.match(await refusal, /violates the following Content Security Policy directive: "frame-ancestors/);
    await other.close();
  } finally {
    await configured.stop();
  }
});

test("offline: after one visit and keep for offline, every page opens with the server stopped", { skip }, async () => {
  // A server of its own, to be stopped: the network cut.
  const own = await startNginx(www, path.join(work, "nginx-offline"));
  const url = own.url + "site/";
  const manifest = await (await fetch(url + "manifest.webmanifest")).json();
  assert.equal(manifest.name, "Harbour Town");
  assert.equal((await fetch(url + manifest.icons[0].src)).status, 200, "the cover is the icon");
  const page = await open(url);
  assert.equal(await page.$eval('link[rel="manifest"]', (l) => l.getAttribute("href")), "manifest.webmanifest");
  await page.waitForFunction(() => navigator.serviceWorker.controller);
  await page.click('button[aria-label="Keep for offline reading"]');
  await page.waitForFunction(() => /is kept|could not be kept/.test(document.querySelector(".k-told")?.textContent ?? ""));
  assert.match(await page.$eval(".k-told", (el) => el.textContent), /The whole magazine is kept/);
  await shot(page, "offline-kept");
  await page.close();
  await own.stop();

  const offline = await open(url);
  // The pictures of the pages and their backgrounds: drawn, or the placeholder of one missing.
  const pictures = () =>
    offline.evaluate(() =>
      window.koviReader.bookForTests
        .visibleShells()
        .flatMap((s) => [...s.querySelectorAll(".k-type-picture, .k-bg")])
        .map((box) => (box.querySelector("img, canvas") ? "drawn" : box.innerText.replace(/\s+/g, " "))),
    );
  const seen = {};
  for (const address of ["cover", "1", "3", "5", "back"]) {
    await offline.evaluate((a) => (location.hash = `#p=${a}`), address);
    await offline.waitForFunction((a) => window.pageChanges.at(-1) === a, {}, address);
    await offline.waitForFunction(() => window.koviReader.bookForTests.visibleShells().every((s) => [...s.querySelectorAll("img")].every((i) => i.complete)));
    seen[address] = await pictures();
  }
  // Every picture is there but the ones the export said are missing.
  assert.deepEqual(
    Object.values(seen)
      .flat()
      .filter((p) => p !== "drawn")
      .sort(),
    ["Picture missing.jpg"],
    JSON.stringify(seen),
  );
  await offline.close();
});
