import "./inEnglish";
import { test } from "node:test";
import assert from "node:assert/strict";
import type { ReaderContext } from "../src/player/action";
import { openAddress } from "../src/player/actions/openAddress";
import { openFromWebPage } from "../src/player/webOpen";
import { isOutsideLink } from "../src/shared/outsideLink";

// The same addresses as the desktop programs' rule is tested with (outside_link_test.cpp).
const ADDRESSES: Array<[string, boolean]> = [
  ["http://example.com", true],
  ["HTTPS://Example.com/a?b=1#c", true],
  ["https://例子.测试/页", true],
  ["mailto:editor@example.com", true],
  ["MailTo:editor@example.com?subject=Hi", true],
  ["", false],
  ["http://", false],
  ["https:///etc/passwd", false],
  ["http:example.com", false],
  ["//example.com", false],
  ["mailto:", false],
  ["file:///etc/passwd", false],
  ["javascript:alert(1)", false],
  ["data:text/html,<b>x</b>", false],
  ["kovi-player://magazine/koviInfo.xml", false],
  ["kovi://res/koviFlashMake.swf", false],
  ["ftp://example.com", false],
  ["httpx://example.com", false],
  [" http://example.com", false],
  ["http://exa mple.com", false],
  ["http://example.com\n", false],
  ["http://example.com\x7f", false],
  ["http://a\0b", false],
];

test("a button opens web and mail addresses, by the desktop programs' rule, and nothing else", () => {
  for (const [address, opens] of ADDRESSES) assert.equal(isOutsideLink(address), opens, JSON.stringify(address));
  const opened: string[] = [];
  const ctx = { openOutside: (a: string) => opened.push(a), announce: () => undefined } as unknown as ReaderContext;
  for (const address of ["https://example.com/spring", "javascript:alert(1)", "file:///etc/passwd", "mailto:", "  mailto:desk@example.com \n"])
    openAddress.perform(ctx, address);
  // The author's spaces around an address are no part of it.
  assert.deepEqual(opened, ["https://example.com/spring", "mailto:desk@example.com"]);
});

test("the web page opens a web address in a tab without a hold on the magazine, a mail address where it is", () => {
  const calls: unknown[][] = [];
  const win = { open: (...args: unknown[]) => calls.push(["open", ...args]), location: { assign: (url: string) => calls.push(["assign", url]) } };
  openFromWebPage("https://example.com/spring", win);
  openFromWebPage("MAILTO:desk@example.com", win);
  assert.deepEqual(calls, [
    ["open", "https://example.com/spring", "_blank", "noopener,noreferrer"],
    ["assign", "MAILTO:desk@example.com"],
  ]);
});
