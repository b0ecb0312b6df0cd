// Ruffle, as laid into the resources folder, loads in the web engine and reads a SWF clip.
// Runs with the resources folder reachable (engine-test.mjs --resources).
import { bridge } from "../../src/shared/bridge";

interface RufflePlayerElement extends HTMLElement {
  ruffle?: () => { load(options: unknown): Promise<void>; metadata: { width: number; height: number } | null };
}
interface RuffleGlobal {
  config?: Record<string, unknown>;
  newest(): { createPlayer(): RufflePlayerElement };
}

// The smallest clip: 400 x 300 pixels, a red background, one frame.
function smallestSwf(): Uint8Array {
  const bits = "01111" + [0, 8000, 0, 6000].map((v) => v.toString(2).padStart(15, "0")).join("");
  const padded = bits.padEnd(Math.ceil(bits.length / 8) * 8, "0");
  const rect = Array.from({ length: padded.length / 8 }, (_, i) => parseInt(padded.slice(i * 8, i * 8 + 8), 2));
  const tag = (code: number, body: number[]) => [((code << 6) | body.length) & 0xff, (code << 6) >> 8, ...body];
  const body = [...rect, 0, 25, 1, 0, ...tag(9, [0xe0, 0x40, 0x30]), ...tag(1, []), ...tag(0, [])];
  const length = 8 + body.length;
  return new Uint8Array([0x46, 0x57, 0x53, 8, length & 0xff, (length >> 8) & 0xff, 0, 0, ...body]);
}

const kovi = bridge();
const report = (failures: string[], notes: string[] = []) => kovi.fscommand("result", JSON.stringify({ failures, notes }));
const w = window as unknown as { RufflePlayer?: RuffleGlobal };
w.RufflePlayer = { ...(w.RufflePlayer ?? {}), config: { autoplay: "on", splashScreen: false, unmuteOverlay: "hidden" } } as RuffleGlobal;
const script = document.createElement("script");
script.src = "ruffle/ruffle.js";
script.onerror = () => report(["ruffle/ruffle.js did not load"]);
script.onload = () => {
  try {
    const player = w.RufflePlayer!.newest().createPlayer();
    player.style.width = "400px";
    player.style.height = "300px";
    document.body.append(player);
    const api = player.ruffle!();
    const timer = setTimeout(() => report(["no metadata from Ruffle within 60 s"]), 60000);
    player.addEventListener("loadedmetadata", () => {
      clearTimeout(timer);
      const m = api.metadata;
      report(m && m.width === 400 && m.height === 300 ? [] : [`metadata ${JSON.stringify(m)}`], ["Ruffle read the clip"]);
    });
    api.load({ data: smallestSwf().buffer }).catch((e: unknown) => report([`load failed: ${String(e)}`]));
  } catch (e) {
    report([`threw: ${String(e)}`]);
  }
};
document.head.append(script);
