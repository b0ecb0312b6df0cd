import { test } from "node:test";
import assert from "node:assert/strict";
import { addressForSpread, pageChange, spreadForAddress } from "../src/player/deepLink";
import { layoutSpreads } from "../src/player/spreads";
import { PAGE_CHANGE_EVENT, WebAddress, type AddressWindow } from "../src/player/webAddress";

// cover | 1 2 | 3 4 | 5 blank | back
const book = layoutSpreads({ hasCover: true, pageCount: 5, hasBack: true, rtl: false });

test("an address names the spread of the author's page", () => {
  const cases: Array<[string, number | null]> = [
    ["#p=cover", 0],
    ["p=cover", 0],
    ["#p=COVER", 0],
    ["#p=1", 1],
    ["#p=2", 1],
    ["#p=3", 2],
    ["#p=5", 3],
    ["#p=back", 4],
    ["#p=6", null],
    ["#p=0", null],
    ["#p=-1", null],
    ["#p=2.5", null],
    ["#p=01", 1],
    ["#p=封面", 0],
    ["#p=%E5%B0%81%E5%BA%95", 4],
    ["#p=%E0", null],
    ["#p=", null],
    ["", null],
    ["#page=2", null],
    ["#p=%33", 2],
    ["#p=3&x=1", 2],
  ];
  for (const [hash, spread] of cases) assert.equal(spreadForAddress(book, hash), spread, hash);
  // Without covers, page 1 is the first spread; in a right-to-left book the spreads still go by reading.
  assert.equal(spreadForAddress(layoutSpreads({ hasCover: false, pageCount: 4, hasBack: false, rtl: false }), "#p=cover"), null);
  assert.equal(spreadForAddress(layoutSpreads({ hasCover: false, pageCount: 4, hasBack: false, rtl: false }), "#p=3"), 1);
  assert.equal(spreadForAddress(layoutSpreads({ hasCover: true, pageCount: 4, hasBack: true, rtl: true }), "#p=4"), 2);
});

test("every spread has an address that leads back to it", () => {
  for (const shape of [
    { hasCover: true, pageCount: 5, hasBack: true, rtl: false },
    { hasCover: true, pageCount: 4, hasBack: true, rtl: true },
    { hasCover: false, pageCount: 3, hasBack: false, rtl: false },
  ]) {
    const spreads = layoutSpreads(shape);
    spreads.forEach((_, reading) => assert.equal(spreadForAddress(spreads, addressForSpread(spreads, reading)), reading));
  }
  assert.deepEqual(
    book.map((_, i) => addressForSpread(book, i)),
    ["#p=cover", "#p=1", "#p=3", "#p=5", "#p=back"],
  );
  assert.deepEqual(pageChange(book, 2), { page: "3", pages: [3, 4], spread: 2 });
  assert.deepEqual(pageChange(book, 4), { page: "back", pages: ["back"], spread: 4 });
});

// A window whose history is a list, as a browser keeps it.
class FakeWindow extends EventTarget implements AddressWindow {
  entries: string[] = [""];
  at = 0;
  posted: unknown[] = [];
  parent: AddressWindow["parent"];
  constructor(framed: boolean) {
    super();
    this.parent = framed ? { postMessage: (m) => this.posted.push(m) } : null;
  }
  location = { hash: "" };
  history = {
    pushState: (_d: unknown, _u: string, url?: string) => {
      this.entries = [...this.entries.slice(0, this.at + 1), url ?? ""];
      this.at++;
      this.location.hash = url ?? "";
    },
    replaceState: (_d: unknown, _u: string, url?: string) => {
      this.entries[this.at] = url ?? "";
      this.location.hash = url ?? "";
    },
  };
  back(): void {
    this.at--;
    this.location.hash = this.entries[this.at];
    this.dispatchEvent(new Event("popstate"));
  }
}

test("turns replace the address, a jump adds one, Back returns before the jump", () => {
  const win = new FakeWindow(false);
  const events: unknown[] = [];
  win.addEventListener(PAGE_CHANGE_EVENT, (e) => events.push((e as CustomEvent).detail.page));
  const wentTo: number[] = [];
  let address: WebAddress;
  const go = (reading: number) => {
    wentTo.push(reading);
    address.arrived(reading);
  };
  address = new WebAddress(book, go, win);
  assert.equal(address.startSpread(), 0);
  address.arrived(0);
  address.arrived(1);
  address.arrived(2);
  assert.deepEqual(win.entries, ["#p=3"], "turning one spread at a time adds no history");
  address.arrived(4);
  assert.deepEqual(win.entries, ["#p=3", "#p=back"]);
  win.back();
  assert.deepEqual(wentTo, [2]);
  assert.deepEqual(win.entries, ["#p=3", "#p=back"], "arriving by the address changes no history");
  assert.equal(win.location.hash, "#p=3");
  assert.deepEqual(events, ["cover", "1", "3", "back", "3"]);
});

test("an address opened or typed goes to its spread; a framed player tells its parent", () => {
  const win = new FakeWindow(true);
  win.location.hash = "#p=5";
  const wentTo: number[] = [];
  const address = new WebAddress(book, (r) => wentTo.push(r), win);
  assert.equal(address.startSpread(), 3);
  address.arrived(3);
  win.location.hash = "#p=1";
  win.dispatchEvent(new Event("hashchange"));
  win.location.hash = "#p=nonsense";
  win.dispatchEvent(new Event("hashchange"));
  assert.deepEqual(wentTo, [1]);
  assert.deepEqual(win.posted, [{ type: PAGE_CHANGE_EVENT, page: "5", pages: [5], spread: 3 }]);
});
