#!/usr/bin/env node
// The web export against the reference of the same run, in rounds taken in turn, every round
// printed with min / median / max:
//  - "Kovidesk --export-web" of the 1,000-page sample magazine into a new folder against the
//    fastest tools doing the same work: `cp -r` of the same files, then `vipsthumbnail` making the
//    same 400w and 800w copies of its pictures, one process per core;
//  - the same project exported again with nothing changed (what the last export made taken from
//    the cache) into a new folder against `cp -r` of the same output;
//  - the cover painted in Chromium (the player's "drawn" mark) for the 1,000-page magazine against
//    the 10-page one, served by nginx, with the bytes fetched until then.
//
//   node bench/web_export_bench.mjs KOVIDESK [ROUNDS]     (run from the repository; Release build)
import { execFileSync, spawnSync } from "node:child_process";
import { cpSync, mkdtempSync, mkdirSync, readdirSync, rmSync } from "node:fs";
import { availableParallelism, tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { launchChromium } from "../movies/tests/browser/chromium.mjs";
import { packProject } from "../movies/tests/browser/exportedSite.mjs";
import { startNginx } from "../movies/tests/browser/nginx.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const kovidesk = path.resolve(process.argv[2] ?? "build/stage/Kovidesk");
const rounds = Number(process.argv[3] ?? 5);
const work = mkdtempSync(path.join(tmpdir(), "kovi-web-bench-"));
const median = (list) => list.slice().sort((a, b) => a - b)[Math.floor(list.length / 2)];
const spread = (list) => {
  const sorted = list.slice().sort((a, b) => a - b);
  return `${sorted[0].toFixed(0)} / ${median(list).toFixed(0)} / ${sorted.at(-1).toFixed(0)} ms`;
};
const rounded = (list) => list.map((v) => v.toFixed(0)).join(" ");
const timed = (run) => {
  const start = process.hrtime.bigint();
  run();
  return Number(process.hrtime.bigint() - start) / 1e6;
};

// The sample magazine, a copy of its files as made (packing adds its archives to the folder), and
// the project archive.
function sample(name, pages) {
  const folder = path.join(work, name);
  execFileSync(process.execPath, [path.join(root, "movies/tools/sample-magazine.mjs"), "--out", folder, "--plain", "--pages", String(pages)], { stdio: "ignore" });
  const files = path.join(work, `${name}-files`);
  cpSync(folder, files, { recursive: true });
  const kvd = path.join(work, `${name}.kvd`);
  packProject(folder, kvd);
  return { folder, files, kvd };
}

// What the export does to the pictures, by the fastest well-known tool: a copy 400 and one 800
// pixels wide of every picture (the sample's pictures are all wider than 800), JPEG quality 85
// as the export writes them, the pictures shared out over one process per core.
function thumbnails(folder) {
  const pictures = readdirSync(path.join(folder, "pictureLib")).filter((f) => /\.jpe?g$/i.test(f)).map((f) => path.join(folder, "pictureLib", f));
  const cores = availableParallelism();
  const share = Math.ceil(pictures.length / cores);
  const jobs = [];
  for (let i = 0; i < pictures.length; i += share) jobs.push(pictures.slice(i, i + share));
  const script = jobs.map((list) => `(vipsthumbnail -s 800x -o '%s.800w.jpg[Q=85]' ${list.join(" ")} && vipsthumbnail -s 400x -o '%s.400w.jpg[Q=85]' ${list.join(" ")}) &`).join("\n") + "\nwait\n";
  execFileSync("bash", ["-e"], { input: script });
}

// "Kovidesk --export-web" into out, keeping what it makes for the next export in cache.
function exportInto(kvd, out, cache) {
  const run = spawnSync(kovidesk, ["--export-web", kvd, "--output", out], { env: { ...process.env, DISPLAY: "", XDG_CACHE_HOME: cache } });
  if (run.status !== 0) throw new Error(String(run.stderr));
}

try {
  const big = sample("big", 1000);
  const small = sample("small", 10);
  const exportMs = [];
  const copyMs = [];
  const referenceMs = [];
  for (let round = 0; round < rounds; round++) {
    const out = path.join(work, `site-${round}`);
    const copy = path.join(work, `copy-${round}`);
    const steps = [
      () => exportMs.push(timed(() => {
        exportInto(big.kvd, out, path.join(work, `no-cache-${round}`));
      })),
      () => {
        copyMs.push(timed(() => execFileSync("cp", ["-r", big.files, copy])));
        referenceMs.push(copyMs.at(-1) + timed(() => thumbnails(copy)));
      },
    ];
    if (round % 2) steps.reverse();
    for (const step of steps) step();
    rmSync(out, { recursive: true, force: true });
    rmSync(copy, { recursive: true, force: true });
    rmSync(path.join(work, `no-cache-${round}`), { recursive: true, force: true });
  }
  console.log(`${availableParallelism()} cores; ${rounds} rounds, the order reversed in every other round`);
  console.log(`every round, ms: export ${rounded(exportMs)} | cp -r ${rounded(copyMs)} | cp -r + vipsthumbnail ${rounded(referenceMs)}`);
  console.log(`export of 1,000 pages into a new folder: ${spread(exportMs)}; cp -r of the same files: ${spread(copyMs)}; cp -r + vipsthumbnail: ${spread(referenceMs)}`);
  console.log(`speed ratio against cp -r + vipsthumbnail (medians): ${(median(referenceMs) / median(exportMs)).toFixed(2)} (goal >= 1.0); against cp -r alone: ${(median(copyMs) / median(exportMs)).toFixed(2)}`);

  // Exported again with nothing changed, against copying the output that export makes.
  const cache = path.join(work, "cache");
  const last = path.join(work, "last-site");
  exportInto(big.kvd, last, cache);
  const againMs = [];
  const copyOutMs = [];
  for (let round = 0; round < rounds; round++) {
    const out = path.join(work, `again-${round}`);
    const copy = path.join(work, `copy-out-${round}`);
    const steps = [() => againMs.push(timed(() => exportInto(big.kvd, out, cache))), () => copyOutMs.push(timed(() => execFileSync("cp", ["-r", last, copy])))];
    if (round % 2) steps.reverse();
    for (const step of steps) step();
    rmSync(out, { recursive: true, force: true });
    rmSync(copy, { recursive: true, force: true });
  }
  console.log(`every round, ms: exported again ${rounded(againMs)} | cp -r of the output ${rounded(copyOutMs)}`);
  console.log(`exported again, nothing changed: ${spread(againMs)}; cp -r of the same output: ${spread(copyOutMs)}; speed ratio (medians) ${(median(copyOutMs) / median(againMs)).toFixed(2)} (goal >= 0.8)`);

  // The cover of both sizes, from the same server.
  const www = path.join(work, "www");
  mkdirSync(www);
  for (const [name, magazine] of [["big", big], ["small", small]]) {
    exportInto(magazine.kvd, path.join(www, name), path.join(work, `cache-${name}`));
  }
  const server = await startNginx(www, path.join(work, "nginx"));
  const chromium = await launchChromium();
  try {
    const paint = { big: [], small: [] };
    const bytes = {};
    for (let round = 0; round < rounds; round++) {
      for (const name of round % 2 ? ["small", "big"] : ["big", "small"]) {
        const context = await chromium.browser.createBrowserContext();
        const page = await context.newPage();
        const cdp = await page.createCDPSession();
        await cdp.send("Network.enable");
        await cdp.send("Network.setCacheDisabled", { cacheDisabled: true });
        let fetched = 0;
        const files = new Set();
        let drawn = false;
        cdp.on("Network.loadingFinished", (e) => { if (!drawn) fetched += e.encodedDataLength; });
        cdp.on("Network.requestWillBeSent", (e) => { if (!drawn) files.add(new URL(e.request.url).pathname.replace(`/${name}/`, "")); });
        await page.goto(server.url + name + "/");
        await page.waitForFunction(() => document.documentElement.dataset.drawn === "1", { polling: "raf" });
        drawn = true;
        paint[name].push(await page.evaluate(() => performance.now()));
        bytes[name] = { fetched, files: [...files].sort() };
        await context.close();
      }
    }
    const ratio = median(paint.big) / median(paint.small);
    console.log(`cover painted: 1,000 pages ${median(paint.big).toFixed(0)} ms, 10 pages ${median(paint.small).toFixed(0)} ms; ratio ${ratio.toFixed(2)} (goal <= 1.1)`);
    for (const name of ["big", "small"])
      console.log(`bytes until the cover of ${name}: ${bytes[name].fetched} in ${bytes[name].files.length} files: ${bytes[name].files.join(" ")}`);
  } finally {
    await chromium.close();
    await server.stop();
  }
} finally {
  rmSync(work, { recursive: true, force: true });
}
