// Runs in the web engine the movies play in: the description module with the engine's own XML
// parser. Reports {failures, notes} with FSCommand "result".
import { bridge } from "../../src/shared/bridge";
import { newElement, newMagazine, parseMagazine, parseMagazineLazily, serializeMagazine, DescriptionError } from "../../src/shared/description";

const failures: string[] = [];
const notes: string[] = [];
function check(ok: boolean, what: string): void {
  if (!ok) failures.push(what);
}

const foreign = `<?xml version="1.0" encoding="utf-8"?><!-- made elsewhere --><kovi version="1" skin="blue"><coverPage letfBg="" rightBg="pictureLib\\c.jpg" musicBg="" mood="calm"><element elementType="picture" locked="1"><commonAttribute name="pictureLib\\a&amp;b.jpg" x="10.0" y="20" width="100" height="50"/><hint><![CDATA[keep <me>]]></hint></element></coverPage><pages><page letfBg="" rightBg="" musicBg=""><element elementType="text"><commonAttribute name="" x="1" y="2" width="3" height="4"/><content>Hello
中文 &amp; more</content></element></page></pages><backCover letfBg="" rightBg="" musicBg=""/><trailer>bye</trailer></kovi>`;

try {
  const written = serializeMagazine(parseMagazine(foreign));
  let at = 0;
  while (at < foreign.length && written[at] === foreign[at]) at++;
  check(written === foreign, `a foreign description is written back as it was read (differs at ${at}: ${JSON.stringify(written.slice(at, at + 60))})`);
  const m = parseMagazine(foreign);
  check(m.pages[0].elements[0].text.content === "Hello\n中文 & more", "text content with CJK and entities");
  check(m.cover!.elements[0].name === "pictureLib\\a&b.jpg", "escaped file name");
  const lazy = parseMagazineLazily(foreign);
  check(JSON.stringify(lazy.page(0)) === JSON.stringify(m.pages[0]), "a page read on first use is the page the whole reading gives");
  check(JSON.stringify(lazy.cover) === JSON.stringify(m.cover), "the cover read at once as by the whole reading");
  for (const bad of ["", "<a><b></a>", "<a/><b/>", "not xml"]) {
    for (const [how, read] of [
      ["whole", parseMagazine],
      ["on first use", parseMagazineLazily],
    ] as const) {
      let refused = false;
      try {
        read(bad);
      } catch (e) {
        refused = e instanceof DescriptionError;
      }
      check(refused, `refused (${how}): ${JSON.stringify(bad)}`);
    }
  }
  // A magazine of 300 pages with 40 elements each: written and read back, timed for the notes.
  const big = newMagazine(300);
  for (const p of big.pages) {
    for (let i = 0; i < 40; i++) {
      const e = newElement(i % 3 ? "picture" : "text", { x: i, y: i, width: 100, height: 50 }, "pictureLib\\p.jpg");
      e.text.content = "Text " + i;
      p.elements.push(e);
    }
  }
  let t = performance.now();
  const text = serializeMagazine(big);
  const write = performance.now() - t;
  t = performance.now();
  const back = parseMagazine(text);
  const read = performance.now() - t;
  t = performance.now();
  const again = serializeMagazine(back);
  const rewrite = performance.now() - t;
  t = performance.now();
  JSON.parse(JSON.stringify(back.pages.map((p) => p.elements.map((e) => [e.x, e.y, e.name]))));
  const reference = performance.now() - t;
  t = performance.now();
  const opened = parseMagazineLazily(text);
  const open = performance.now() - t;
  check(opened.pageCount === 300 && JSON.stringify(opened.page(299)) === JSON.stringify(back.pages[299]), "the last of 300 pages read on first use");
  check(again === text, "300 pages read back and written the same");
  check(back.pages.length === 300 && back.pages[299].elements.length === 40, "300 pages of 40 elements");
  notes.push(
    `300 pages x 40 elements, ${text.length} characters: write ${write.toFixed(0)} ms, read ${read.toFixed(0)} ms (pages on first use: ${open.toFixed(0)} ms), write again ${rewrite.toFixed(0)} ms; JSON copy of the positions ${reference.toFixed(0)} ms`,
  );
} catch (e) {
  failures.push(`threw: ${e instanceof Error ? (e.stack ?? e.message) : String(e)}`);
}
bridge().fscommand("result", JSON.stringify({ failures, notes }));
