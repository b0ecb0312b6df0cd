#!/usr/bin/env node
// The cover of an exported site on a slow link (1.6 Mbit/s, 150 ms round trips, Chromium's own
// network emulation), against the least a browser must fetch to show it, in the same run and in
// rounds taken in turn, each round printed:
//  - the site: from asking for index.html until the page's first script says the cover is drawn;
//  - the floor: the same index.html, its cover's pictures and one script of a few lines that shows
//    them (the page's own hidden pictures, made visible once they have come), nothing else.
// The ratio of the medians is the goal (<= 1.3).
//
//   NODE_PATH=BUILD/movies/npm/node_modules node bench/web_cover_bench.mjs KOVIDESK [ROUNDS]
import {
  mkdtempSync,
  readFileSync,
  rmSync,
  writeFileSync,
  mkdirSync,
} from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { launchChromium } from "../movies/tests/browser/chromium.mjs";
import { exportSample } from "../movies/tests/browser/exportedSite.mjs";
import { startReadmeNginx } from "../movies/tests/browser/nginx.mjs";

const kovidesk = path.resolve(process.argv[2] ?? "build/stage/Kovidesk");
const rounds = Number(process.argv[3] ?? 7);
const link = {
  offline: false,
  downloadThroughput: 1.6e6 / 8,
  uploadThroughput: 0.75e6 / 8,
  latency: 150,
};
const median = (list) =>
  list.slice().sort((a, b) => a - b)[Math.floor(list.length / 2)];
const spread = (list) => {
  const sorted = list.slice().sort((a, b) => a - b);
  return `${sorted[0].toFixed(0)} / ${median(list).toFixed(0)} / ${sorted.at(-1).toFixed(0)} ms`;
};

// The floor's script: the page's cover pictures shown once they have come and are decoded, then
// the same mark the player sets, two frames later as the player does.
const floorScript = `
const pictures = [...document.querySelectorAll("img[data-k-first]")];
const shown = pictures.map((img) => (img.complete ? Promise.resolve() : new Promise((r) => { img.onload = r; img.onerror = r; })).then(() => img.decode().catch(() => {})));
Promise.all(shown).then(() => {
  document.querySelector(".k-first").hidden = false;
  requestAnimationFrame(() => requestAnimationFrame(() => (document.documentElement.dataset.coverDrawn = "1")));
});
`;

const work = mkdtempSync(path.join(tmpdir(), "kovi-cover-bench-"));
try {
  const www = path.join(work, "www");
  const site = path.join(www, "site");
  mkdirSync(www);
  exportSample(kovidesk, work, site);
  const index = readFileSync(path.join(site, "index.html"), "utf8");
  if (!index.includes("data-k-first"))
    throw new Error("the exported page names no cover picture");
  // The floor beside the site's page: its bytes but the player's style and scripts.
  const floor = index
    .replace(/<link rel="stylesheet"[^>]*>/, "")
    .replace(/<script src="koviInfo\.js" defer><\/script>/, "")
    .replace(
      /<script src="kovi\/cover\.js" defer><\/script>/,
      '<script src="floor.js" defer></script>',
    );
  writeFileSync(path.join(site, "floor.html"), floor);
  writeFileSync(path.join(site, "floor.js"), floorScript);
  // Served as the README tells a publisher to (scripts and texts compressed).
  const server = await startReadmeNginx(www, path.join(work, "nginx"));
  const chromium = await launchChromium();
  try {
    const drawnAt = { site: [], floor: [] };
    const fetched = {};
    for (let round = 0; round < rounds; round++) {
      for (const name of round % 2 ? ["floor", "site"] : ["site", "floor"]) {
        const context = await chromium.browser.createBrowserContext();
        const page = await context.newPage();
        await page.setViewport({ width: 1280, height: 800 });
        const cdp = await page.createCDPSession();
        await cdp.send("Network.enable");
        await cdp.send("Network.emulateNetworkConditions", link);
        let bytes = 0;
        let drawn = false;
        const files = [];
        cdp.on(
          "Network.loadingFinished",
          (e) => !drawn && (bytes += e.encodedDataLength),
        );
        cdp.on(
          "Network.requestWillBeSent",
          (e) =>
            !drawn &&
            files.push(new URL(e.request.url).pathname.replace("/site/", "")),
        );
        await page.goto(
          server.url + (name === "site" ? "site/" : "site/floor.html"),
          { waitUntil: "domcontentloaded" },
        );
        await page.waitForFunction(
          () => document.documentElement.dataset.coverDrawn === "1",
          { polling: "raf", timeout: 120000 },
        );
        drawn = true;
        // Since the navigation began (the page's own clock starts there).
        drawnAt[name].push(await page.evaluate(() => performance.now()));
        fetched[name] = { bytes, files };
        await context.close();
      }
      console.log(
        `round ${round + 1}: site ${drawnAt.site.at(-1).toFixed(0)} ms, floor ${drawnAt.floor.at(-1).toFixed(0)} ms`,
      );
    }
    console.log(
      `${rounds} rounds on 1.6 Mbit/s with 150 ms round trips, the order reversed in every other round`,
    );
    console.log(
      `cover drawn: site ${spread(drawnAt.site)}; floor ${spread(drawnAt.floor)} (min / median / max)`,
    );
    console.log(
      `ratio of the medians: ${(median(drawnAt.site) / median(drawnAt.floor)).toFixed(2)} (goal <= 1.3)`,
    );
    for (const name of ["site", "floor"])
      console.log(
        `${name} until drawn: ${fetched[name].bytes} bytes in ${fetched[name].files.length} files: ${fetched[name].files.join(" ")}`,
      );
  } finally {
    await chromium.close();
    await server.stop();
  }
} finally {
  rmSync(work, { recursive: true, force: true });
}
