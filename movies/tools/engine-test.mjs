// Runs a check in WebKitGTK through tools/webview.py on an X server of its own (xvfb-run), so that
// its window never meets another test's; exit code 0 passed, 1 failed, 77 skipped (no engine
// bindings or no xvfb-run).
//   engine-test.mjs [--resources DIR] PAGE.html
//       a page built into the tests folder that reports {failures, notes} by FSCommand "result";
//       with DIR, the page also reaches the files of DIR (Ruffle, templates) by relative URLs
//   engine-test.mjs --resources DIR CASE.json
//       plays CASE.movie from DIR with CASE.steps and checks that each of CASE.expect
//       ({command, contains: [...]}) was raised with an argument holding every text
import { spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

const args = process.argv.slice(2);
const resourcesAt = args.indexOf("--resources");
const resources = resourcesAt >= 0 ? args.splice(resourcesAt, 2)[1] : "";
const [page] = args;
const here = path.dirname(fileURLToPath(import.meta.url));
// The interpreter with the engine's bindings (the build finds it), else the first on the PATH.
const python = process.env.KOVI_PYTHON || "python3";
const probe = spawnSync(python, ["-c", "import gi; gi.require_version('WebKit2', '4.0'); from gi.repository import WebKit2"]);
if (probe.status !== 0) {
  console.log("SKIP: python3-gi with WebKit2 4.0 is not installed");
  process.exit(77);
}
if (spawnSync("sh", ["-c", "command -v xvfb-run"]).status !== 0) {
  console.log("SKIP: no xvfb-run");
  process.exit(77);
}
if (!existsSync(page)) {
  console.log(`FAIL: ${page} was not built`);
  process.exit(1);
}
const work = mkdtempSync(path.join(tmpdir(), "kovi-engine-"));
const steps = path.join(work, "steps.json");
const testCase = page.endsWith(".json") ? JSON.parse(readFileSync(page, "utf8")) : null;
writeFileSync(steps, JSON.stringify(testCase ? testCase.steps : [{ wait: "result" }]));
const harness = testCase
  ? [path.join(here, "webview.py"), resources, testCase.movie, steps]
  : [path.join(here, "webview.py"), [path.dirname(page), resources].filter(Boolean).join(path.delimiter), path.basename(page), steps];
const run = spawnSync("xvfb-run", ["-a", "-s", "-screen 0 1280x800x24", python, ...harness], { encoding: "utf8", timeout: 120000 });
const raised = (run.stdout ?? "")
  .split("\n")
  .filter((l) => l.startsWith('{"fscommand": '))
  .map((l) => JSON.parse(l));
if (testCase) {
  const failures = [];
  if (run.status !== 0)
    failures.push(
      `the movie did not finish its steps (${(run.stdout ?? "")
        .split("\n")
        .filter((l) => l.includes("timeout"))
        .join(" ")})`,
    );
  for (const want of testCase.expect) {
    const got = raised.filter((r) => r.fscommand === want.command);
    if (!got.length) failures.push(`${want.command} was not raised`);
    else for (const text of want.contains) if (!got.some((r) => r.argument.includes(text))) failures.push(`${want.command} lacks ${text}`);
  }
  for (const f of failures) console.log("FAILED: " + f);
  console.log(`${raised.length} FSCommands; ${failures.length ? "engine test failed" : "engine test passed"}`);
  process.exit(failures.length ? 1 : 0);
}
const line = raised.find((r) => r.fscommand === "result");
if (!line) {
  console.log("FAIL: the page sent no result\n" + run.stdout + run.stderr);
  process.exit(1);
}
const { failures, notes } = JSON.parse(line.argument);
for (const n of notes) console.log(n);
for (const f of failures) console.log("FAILED: " + f);
console.log(failures.length ? "engine test failed" : "engine test passed");
process.exit(failures.length ? 1 : 0);
