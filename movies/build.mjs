// Builds every movie into one self-contained HTML document, the page templates, Ruffle and the
// Node test bundles.
//
//   node build.mjs --resources DIR   movies, page templates and Ruffle laid into DIR
//                                    (the installed "FlashResources" folder)
//                  --player FILE     the published magazine's movie
//                  --tests DIR       the test bundles run by `node --test`
//                  --generated DIR   where the protocol's names are generated (out/generated/)
//                  --modules DIR     the installed npm packages (node_modules/)
// The protocol's names (../protocol/protocol.json) are generated first, and the sources import
// them from there ("@generated/protocol", see tsconfig.json). A build tree passes folders of its
// own for both, so that nothing is written into the sources.
// The web player (the fifth form) lands in the resources folder's "web/" as separate files: a web
// page's Content-Security-Policy allows no inline script.
// Without arguments everything lands under out/.
import { mkdir, readdir, readFile, writeFile, copyFile, rm } from "node:fs/promises";
import { existsSync } from "node:fs";
import { spawnSync } from "node:child_process";
import { createRequire } from "node:module";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { catalogueFor, parsePo, scanSource, sourceMessages } from "./tools/messages.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at >= 0 && process.argv[at + 1] ? path.resolve(process.argv[at + 1]) : fallback;
}
const testsOnly = process.argv.includes("--tests-only");
const resourcesDir = option("--resources", path.join(here, "out", "FlashResources"));
const playerFile = option("--player", path.join(here, "out", "KovirunMovie.html"));
const testsDir = option("--tests", path.join(here, "out", "tests"));
const generatedDir = option("--generated", path.join(here, "out", "generated"));
const modulesDir = option("--modules", path.join(here, "node_modules"));
const esbuild = createRequire(import.meta.url)(path.join(modulesDir, "esbuild"));
// What every bundle resolves its imports against.
const resolving = {
  nodePaths: [modulesDir],
  alias: { "@generated/protocol": path.join(generatedDir, "protocol.ts") },
};

// The same generator writes the maker's C++ header: both sides spell each name the same way.
function generateProtocol() {
  const generator = path.join(here, "..", "protocol", "generate.py");
  const target = path.join(generatedDir, "protocol.ts");
  const run = spawnSync("python3", [generator, "--typescript", target], { encoding: "utf8" });
  if (run.error) throw new Error(`protocol names not generated: ${run.error.message}`);
  if (run.status !== 0) throw new Error(`protocol names not generated: ${run.stderr.trim()}`);
}
generateProtocol();

// Every movie: its entry, its title, and where it lands. The four player forms share one source.
const movies = [
  { entry: "src/edit/main.ts", title: "Kovi editing surface", out: "koviFlashMake.swf" },
  { entry: "src/templet/main.ts", title: "Kovi page template editor", out: "koviFlashTemplete.swf" },
  { entry: "src/player/main.ts", title: "Kovi magazine", out: "KoviPlayer.swf", form: "magazine" },
  { entry: "src/player/main.ts", title: "Kovi page", out: "KoviPagePlayer.swf", form: "page" },
  { entry: "src/player/main.ts", title: "Kovi cover", out: "KoviCoverPlayer.swf", form: "cover" },
  { entry: "src/player/main.ts", title: "Kovi magazine", file: playerFile, form: "published" },
];
const webPlayer = { entry: "src/player/main.ts", form: "web", dir: path.join(resourcesDir, "web") };

// The English words: the entries of ../po/en.po the movies' sources, the page templates' shown
// words and the generated protocol module's labels ask for, laid into every movie.
async function englishCatalogue() {
  const file = path.join(here, "..", "po", "en.po");
  if (!existsSync(file)) return {};
  const entries = parsePo(await readFile(file, "utf8"), "po/en.po");
  const used = await sourceMessages(path.join(here, "src"));
  await sourceMessages(path.join(here, "templates"), used);
  for (const [msgid, where] of await sourceMessages(generatedDir)) used.set(msgid, where);
  return catalogueFor(entries, used);
}
const catalogue = JSON.stringify(await englishCatalogue());

// The words of the sources a bundle is made of, from its metafile: the cover's script carries no
// more of the catalogue than the cover can show.
async function catalogueOfBundle(metafile) {
  const file = path.join(here, "..", "po", "en.po");
  if (!existsSync(file)) return {};
  const used = new Map();
  for (const input of Object.keys(metafile.inputs)) {
    const source = path.resolve(input);
    if (!source.startsWith(path.join(here, "src") + path.sep) || !/\.tsx?$/.test(source)) continue;
    for (const m of scanSource(await readFile(source, "utf8")).messages) used.set(m.msgid, { plural: m.plural, where: [input] });
  }
  return catalogueFor(parsePo(await readFile(file, "utf8"), "po/en.po"), used);
}

const escapeHtml = (text) => text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");

// An inline script ends at the first "</script"; the bundle's text must never contain one.
const inlineScript = (js) => js.replace(/<\/(script)/gi, "<\\/$1");
const inlineStyle = (css) => css.replace(/<\/(style)/gi, "<\\/$1");

function bundle(movie, alias = {}, words = catalogue) {
  return esbuild.build({
    ...resolving,
    alias: { ...resolving.alias, ...alias },
    entryPoints: [path.join(here, movie.entry)],
    bundle: true,
    write: false,
    format: "iife",
    platform: "browser",
    target: ["es2020"],
    minify: true,
    legalComments: "inline",
    outdir: "bundle",
    loader: { ".png": "dataurl", ".svg": "dataurl", ".woff2": "dataurl" },
    define: { KOVI_PLAYER_FORM: JSON.stringify(movie.form ?? ""), KOVI_CATALOGUE: words },
    metafile: true,
    logLevel: "warning",
  });
}

// The bundle's output files of one kind, joined.
function outputText(result, extension) {
  return result.outputFiles
    .filter((f) => f.path.endsWith(extension))
    .map((f) => f.text)
    .join("\n");
}

async function buildMovie(movie) {
  const result = await bundle(movie);
  const js = outputText(result, ".js");
  const css = outputText(result, ".css");
  const html =
    '<!DOCTYPE html>\n<html><head><meta charset="utf-8">' +
    `<title>${escapeHtml(movie.title)}</title>` +
    `<style>${inlineStyle(css)}</style></head>\n<body><script>${inlineScript(js)}</script></body></html>\n`;
  const target = movie.file ?? path.join(resourcesDir, movie.out);
  await mkdir(path.dirname(target), { recursive: true });
  await writeFile(target, html);
}

// The web player: its script, its style sheet and the page the export fills in (src/web/).
async function buildWebPlayer() {
  // A browser reads XML itself.
  const xml = { "@xmldom/xmldom": path.join(here, "src", "web", "engineXmlOnly.ts") };
  const result = await bundle(webPlayer, xml);
  const js = outputText(result, ".js");
  const css = outputText(result, ".css");
  await mkdir(webPlayer.dir, { recursive: true });
  await writeFile(path.join(webPlayer.dir, "player.js"), js);
  await writeFile(path.join(webPlayer.dir, "player.css"), css);
  await copyFile(path.join(here, "src", "web", "index.html"), path.join(webPlayer.dir, "index.html"));
  // The page's first script: the cover, drawn before the player comes (its style is the player's).
  const cover = { entry: "src/web/coverScript.ts", form: "web" };
  const coverWords = JSON.stringify(await catalogueOfBundle((await bundle(cover, xml)).metafile));
  await writeFile(path.join(webPlayer.dir, "cover.js"), outputText(await bundle(cover, xml, coverWords), ".js"));
  // What the cover does not need, asked for by the player when first used.
  const flv = await bundle({ entry: "src/web/flvScript.ts", form: "web" });
  await writeFile(path.join(webPlayer.dir, "flv.js"), outputText(flv, ".js"));
  // The service worker: a script of its own, beside the site's page.
  const worker = await bundle({ entry: "src/web/serviceWorker.ts" });
  await writeFile(path.join(webPlayer.dir, "sw.js"), outputText(worker, ".js"));
}

// Ruffle plays authors' own SWF clips: its loader, its cores and their WebAssembly, no source maps.
async function layRuffle() {
  const from = path.join(modulesDir, "@ruffle-rs", "ruffle");
  const to = path.join(resourcesDir, "ruffle");
  await rm(to, { recursive: true, force: true });
  await mkdir(to, { recursive: true });
  for (const name of await readdir(from)) {
    if (name.endsWith(".map")) continue;
    if (/\.(js|wasm)$/.test(name) || name.startsWith("LICENSE")) {
      await copyFile(path.join(from, name), path.join(to, name));
    }
  }
}

// Page templates: each source module exports its template data; the build writes the XML file.
async function layPageTemplates() {
  const dir = path.join(here, "templates");
  if (!existsSync(dir)) return;
  const result = await esbuild.build({
    ...resolving,
    entryPoints: [path.join(dir, "index.ts")],
    bundle: true,
    write: false,
    format: "esm",
    platform: "node",
    logLevel: "warning",
  });
  const source = result.outputFiles[0].text;
  const url = "data:text/javascript;base64," + Buffer.from(source).toString("base64");
  const { templateFiles } = await import(url);
  const to = path.join(resourcesDir, "pageTemplets");
  await mkdir(to, { recursive: true });
  for (const [name, text] of templateFiles()) {
    await writeFile(path.join(to, name), text);
  }
}

async function buildTests() {
  const dir = path.join(here, "tests");
  const entries = (await readdir(dir)).filter((n) => n.endsWith(".test.ts"));
  await rm(testsDir, { recursive: true, force: true });
  await esbuild.build({
    ...resolving,
    entryPoints: entries.map((n) => path.join(dir, n)),
    bundle: true,
    format: "esm",
    platform: "node",
    target: ["node20"],
    outdir: testsDir,
    outExtension: { ".js": ".mjs" },
    sourcemap: "inline",
    packages: "bundle",
    define: { KOVI_PLAYER_FORM: '""', KOVI_CATALOGUE: catalogue },
    logLevel: "warning",
  });
  // Pages that check the shared modules inside the web engine itself (tools/engine-test.mjs).
  const engineDir = path.join(dir, "engine");
  if (!existsSync(engineDir)) return;
  for (const name of (await readdir(engineDir)).filter((n) => n.endsWith(".engine.ts"))) {
    await buildMovie({
      entry: path.join("tests", "engine", name),
      title: name,
      file: path.join(testsDir, name.replace(/\.ts$/, ".html")),
    });
  }
}

if (!testsOnly) {
  await Promise.all([...movies.map(buildMovie), buildWebPlayer()]);
  await layRuffle();
  await layPageTemplates();
}
await buildTests();
