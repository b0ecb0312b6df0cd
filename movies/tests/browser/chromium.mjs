// Debian's Chromium, headless, driven by puppeteer-core: nothing is downloaded, nothing leaves the
// machine, and every run has a profile of its own.
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import path from "node:path";

// Loaded as the build tree installed it (NODE_PATH), which an ES import does not look at.
const puppeteer = createRequire(import.meta.url)("puppeteer-core");

export const chromiumProgram = ["/usr/bin/chromium", "/usr/bin/chromium-browser"].find((p) => existsSync(p)) ?? null;

export async function launchChromium() {
  const profile = mkdtempSync(path.join(tmpdir(), "kovi-chromium-"));
  const browser = await puppeteer.launch({
    executablePath: chromiumProgram,
    headless: true,
    userDataDir: profile,
    // An English browser: the tests read the player's English words (a page may ask otherwise).
    env: { ...process.env, LANG: "en_US.UTF-8", LANGUAGE: "en_US" },
    args: [
      "--lang=en-US",
      "--headless",
      "--no-sandbox",
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      // The magazine's own autoplaying video and sound start as they do after a reader's click.
      "--autoplay-policy=no-user-gesture-required",
    ],
  });
  return {
    browser,
    async close() {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}
