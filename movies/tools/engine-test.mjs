// Runs one engine test page (built into the tests folder) in WebKitGTK through tools/webview.py
// and turns its "result" FSCommand into an exit code: 0 passed, 1 failed, 77 skipped (no engine
// or no display server available).
import { spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

const [page] = process.argv.slice(2);
const here = path.dirname(fileURLToPath(import.meta.url));
const probe = spawnSync("/usr/bin/python3", ["-c", "import gi; gi.require_version('WebKit2', '4.0'); from gi.repository import WebKit2"]);
if (probe.status !== 0) {
  console.log("SKIP: python3-gi with WebKit2 4.0 is not installed");
  process.exit(77);
}
const display = process.env.DISPLAY;
if (!display && spawnSync("sh", ["-c", "command -v xvfb-run"]).status !== 0) {
  console.log("SKIP: no display and no xvfb-run");
  process.exit(77);
}
if (!existsSync(page)) {
  console.log(`FAIL: ${page} was not built`);
  process.exit(1);
}
const work = mkdtempSync(path.join(tmpdir(), "kovi-engine-"));
const steps = path.join(work, "steps.json");
writeFileSync(steps, JSON.stringify([{ wait: "result" }]));
const harness = [path.join(here, "webview.py"), path.dirname(page), path.basename(page), steps];
const run = display
  ? spawnSync("/usr/bin/python3", harness, { encoding: "utf8", timeout: 120000 })
  : spawnSync("xvfb-run", ["-a", "-s", "-screen 0 1280x800x24", "/usr/bin/python3", ...harness], { encoding: "utf8", timeout: 120000 });
const line = (run.stdout ?? "").split("\n").find((l) => l.startsWith('{"fscommand": "result"'));
if (!line) {
  console.log("FAIL: the page sent no result\n" + run.stdout + run.stderr);
  process.exit(1);
}
const { failures, notes } = JSON.parse(JSON.parse(line).argument);
for (const n of notes) console.log(n);
for (const f of failures) console.log("FAILED: " + f);
console.log(failures.length ? "engine test failed" : "engine test passed");
process.exit(failures.length ? 1 : 0);
