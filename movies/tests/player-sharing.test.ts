import { test } from "node:test";
import assert from "node:assert/strict";
import { shareAddress, type SharingNavigator } from "../src/player/sharing";

const address = "https://example.com/spring/#p=5";
const failing = (name: string) => () => Promise.reject(Object.assign(new Error(name), { name }));

test("a page is shared where the browser shares, else its address is copied", async () => {
  const cases: Array<[string, (calls: string[]) => SharingNavigator, string, string[]]> = [
    [
      "a phone shares",
      (c) => ({ share: async (d) => void c.push(`share ${d.url} ${d.title}`), clipboard: { writeText: async (t) => void c.push(`copy ${t}`) } }),
      "shared",
      [`share ${address} Harbour Town`],
    ],
    ["a desktop copies", (c) => ({ clipboard: { writeText: async (t) => void c.push(`copy ${t}`) } }), "copied", [`copy ${address}`]],
    [
      "the reader closes the sheet",
      (c) => ({ share: failing("AbortError"), clipboard: { writeText: async (t) => void c.push(`copy ${t}`) } }),
      "cancelled",
      [],
    ],
    [
      "a sheet that fails: copied instead",
      (c) => ({ share: failing("NotAllowedError"), clipboard: { writeText: async (t) => void c.push(`copy ${t}`) } }),
      "copied",
      [`copy ${address}`],
    ],
    ["no clipboard", () => ({}), "failed", []],
    ["a clipboard that refuses", () => ({ clipboard: { writeText: failing("NotAllowedError") } }), "failed", []],
  ];
  for (const [name, make, result, calls] of cases) {
    const seen: string[] = [];
    assert.equal(await shareAddress(address, "Harbour Town", make(seen)), result, name);
    assert.deepEqual(seen, calls, name);
  }
});
