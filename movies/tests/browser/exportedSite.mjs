// A sample magazine as the author has it (a ".kvd" project) and the site the maker exports from
// it with "Kovidesk --export-web".
import { execFileSync, spawnSync } from "node:child_process";
import { readdirSync, statSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

const movies = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..", "..");

// The project archive: the description and one archive per media folder, each with bare names.
export function packProject(folder, kvd) {
  const entries = ["koviInfo.xml"];
  for (const name of readdirSync(folder)) {
    const sub = path.join(folder, name);
    if (!statSync(sub).isDirectory() || readdirSync(sub).length === 0) continue;
    execFileSync("zip", ["-q", "-0", "-j", path.join(folder, `${name}.zip`), ...readdirSync(sub).map((f) => path.join(sub, f))]);
    entries.push(`${name}.zip`);
  }
  execFileSync("zip", ["-q", "-0", kvd, ...entries], { cwd: folder });
}

/** Makes the sample magazine (extra options for sample-magazine.mjs), packs it and exports it. */
export function exportSample(kovidesk, work, site, sampleOptions = []) {
  const folder = path.join(work, "magazine");
  execFileSync(process.execPath, [path.join(movies, "tools", "sample-magazine.mjs"), "--out", folder, ...sampleOptions], { stdio: "ignore" });
  const kvd = path.join(work, "magazine.kvd");
  packProject(folder, kvd);
  // The maker's report read in English, whatever the desktop's language.
  // What the export keeps for the next one stays in the test's folder.
  const env = { ...process.env, DISPLAY: "", LANGUAGE: "en", XDG_CACHE_HOME: path.join(work, "cache") };
  const run = spawnSync(kovidesk, ["--export-web", kvd, "--output", site], { encoding: "utf8", env });
  if (run.status !== 0) throw new Error(`export failed (${run.status}): ${run.stderr}`);
  return { stderr: run.stderr, kvd };
}
