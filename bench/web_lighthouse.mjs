#!/usr/bin/env node
// Lighthouse (its default, mobile preset) on the exported 10-page and 1,000-page sample
// magazines, served by nginx as the README configures it, in Debian's Chromium: the four scores
// and every audit that keeps one below 100. Lighthouse is no dependency of the project: it is
// installed into TOOLS (a scratch folder, e.g. in the build tree) on the first run.
//
//   NODE_PATH=BUILD/movies/npm/node_modules node bench/web_lighthouse.mjs KOVIDESK TOOLS
import { execFileSync } from "node:child_process";
import {
  existsSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  rmSync,
} from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromiumProgram } from "../movies/tests/browser/chromium.mjs";
import { packProject } from "../movies/tests/browser/exportedSite.mjs";
import { startReadmeNginx } from "../movies/tests/browser/nginx.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const kovidesk = path.resolve(process.argv[2] ?? "build/stage/Kovidesk");
const tools = path.resolve(process.argv[3] ?? "build/lighthouse");
// The last release that runs on the project's Node 20.
const LIGHTHOUSE = "lighthouse@12.2.3";
const program = path.join(tools, "node_modules", ".bin", "lighthouse");
if (!existsSync(program)) {
  mkdirSync(tools, { recursive: true });
  execFileSync(
    "npm",
    ["install", "--no-audit", "--no-fund", "--prefix", tools, "-E", LIGHTHOUSE],
    { stdio: "inherit" },
  );
}

const work = mkdtempSync(path.join(tmpdir(), "kovi-lighthouse-"));
try {
  const www = path.join(work, "www");
  mkdirSync(www);
  for (const pages of [10, 1000]) {
    const folder = path.join(work, `magazine-${pages}`);
    execFileSync(
      process.execPath,
      [
        path.join(root, "movies/tools/sample-magazine.mjs"),
        "--out",
        folder,
        "--plain",
        "--pages",
        String(pages),
      ],
      { stdio: "ignore" },
    );
    const kvd = path.join(work, `magazine-${pages}.kvd`);
    packProject(folder, kvd);
    execFileSync(
      kovidesk,
      ["--export-web", kvd, "--output", path.join(www, `pages-${pages}`)],
      { env: { ...process.env, DISPLAY: "", XDG_CACHE_HOME: path.join(work, "cache") }, stdio: "ignore" },
    );
  }
  const server = await startReadmeNginx(www, path.join(work, "nginx"));
  try {
    for (const pages of [10, 1000]) {
      const report = path.join(work, `report-${pages}.json`);
      execFileSync(
        program,
        [
          server.url + `pages-${pages}/`,
          "--quiet",
          "--output=json",
          `--output-path=${report}`,
          "--chrome-flags=--headless --no-sandbox --disable-gpu",
        ],
        {
          env: { ...process.env, CHROME_PATH: chromiumProgram },
          stdio: "inherit",
        },
      );
      const result = JSON.parse(readFileSync(report, "utf8"));
      const scores = Object.values(result.categories).map(
        (c) => `${c.title} ${Math.round(c.score * 100)}`,
      );
      console.log(`${pages} pages: ${scores.join(" / ")}`);
      for (const category of Object.values(result.categories)) {
        for (const ref of category.auditRefs) {
          const audit = result.audits[ref.id];
          if (ref.weight > 0 && audit.score !== null && audit.score < 1)
            console.log(
              `  ${category.title}: ${audit.id} ${audit.score} ${audit.displayValue ?? ""} ${JSON.stringify(audit.details?.items ?? []).slice(0, 600)}`,
            );
        }
      }
    }
  } finally {
    await server.stop();
  }
} finally {
  rmSync(work, { recursive: true, force: true });
}
