#!/usr/bin/env node
// Makes a magazine folder for trying and measuring the players: "koviInfo.xml" and its media, laid
// out as the resources folder (and a published payload) hold them.
//
//   node tools/sample-magazine.mjs --out DIR [--pages N] [--plain [--blank]] [--rtl]
//
// Default: a small magazine using every element type (pictures, text, a page template, a video,
// sounds, buttons, entrances, background music, a table of contents). --plain: N pages of two
// 1600 x 1200 pictures each and a line of text, the benchmark's magazine; with --blank, the same
// pages empty, the benchmark's reference for what turning costs without content. Media are made with
// ffmpeg; every run makes its own.
import { execFileSync } from "node:child_process";
import { existsSync, mkdirSync, writeFileSync } from "node:fs";
import path from "node:path";

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at >= 0 ? process.argv[at + 1] : fallback;
}
const out = option("--out");
if (!out) {
  console.error("usage: sample-magazine.mjs --out DIR [--pages N] [--plain [--blank]] [--rtl]");
  process.exit(2);
}
const plain = process.argv.includes("--plain");
const rtl = process.argv.includes("--rtl");
const blank = plain && process.argv.includes("--blank");
const pages = Number(option("--pages", plain ? "10" : "6"));

const esc = (s) => String(s).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;");
const ff = (...args) => execFileSync("ffmpeg", ["-loglevel", "error", "-y", ...args], { stdio: "inherit" });

// The smallest SWF clip: 400 x 300 pixels, a red background, one frame.
function smallestSwf() {
  const bits = "01111" + [0, 8000, 0, 6000].map((v) => v.toString(2).padStart(15, "0")).join("");
  const padded = bits.padEnd(Math.ceil(bits.length / 8) * 8, "0");
  const rect = Array.from({ length: padded.length / 8 }, (_, i) => parseInt(padded.slice(i * 8, i * 8 + 8), 2));
  const tag = (code, body) => [((code << 6) | body.length) & 0xff, (code << 6) >> 8, ...body];
  const body = [...rect, 0, 25, 1, 0, ...tag(9, [0xe0, 0x40, 0x30]), ...tag(1, []), ...tag(0, [])];
  const length = 8 + body.length;
  return Buffer.from([0x46, 0x57, 0x53, 8, length & 0xff, (length >> 8) & 0xff, 0, 0, ...body]);
}

for (const dir of ["pictureLib", "videos", "audios", "buttonTempletes", "flash"]) mkdirSync(path.join(out, dir), { recursive: true });

function pictures(count, prefix) {
  // Distinct 1600 x 1200 pictures (each frame of the test pattern differs), made in one run.
  const first = path.join(out, "pictureLib", `${prefix}0001.jpg`);
  if (!existsSync(first) || !existsSync(path.join(out, "pictureLib", `${prefix}${String(count).padStart(4, "0")}.jpg`))) {
    ff("-f", "lavfi", "-i", "testsrc2=size=1600x1200:rate=25", "-frames:v", String(count), "-q:v", "4", path.join(out, "pictureLib", `${prefix}%04d.jpg`));
  }
  return Array.from({ length: count }, (_, i) => `pictureLib\\${prefix}${String(i + 1).padStart(4, "0")}.jpg`);
}

function element(type, common, inner = "", effect = "") {
  const attrs = Object.entries(common)
    .map(([k, v]) => `${k}="${esc(v)}"`)
    .join(" ");
  return `<element elementType="${type}"><commonAttribute ${attrs}/>${inner}${effect}</element>`;
}
const text = (id, x, y, w, h, content, style = 'size="16" color="#222222"', effect = "") =>
  element("text", { id, name: "", x, y, width: w, height: h }, `<textAttribute ${style}/><content>${esc(content)}</content>`, effect);

let xml;
if (plain) {
  const pics = blank ? [] : pictures(pages * 2 + 2, "p");
  const page = (i, kind) => {
    if (blank) return `<${kind} letfBg="" rightBg="" musicBg="" title="Page ${i + 1}"></${kind}>`;
    const [a, b] = [pics[2 * i], pics[2 * i + 1]];
    return (
      `<${kind} letfBg="" rightBg="" musicBg="" title="Page ${i + 1}">` +
      element("picture", { id: `a${i}`, name: a, x: 20, y: 20, width: 360, height: 270 }) +
      element("picture", { id: `b${i}`, name: b, x: 20, y: 300, width: 360, height: 200 }) +
      text(`t${i}`, 20, 510, 360, 40, `Page ${i + 1}: words a reader can search for, story ${i + 1}.`) +
      `</${kind}>`
    );
  };
  xml =
    `<?xml version="1.0" encoding="utf-8"?>\n<magazine version="1" title="Benchmark ${pages}" pageWidth="400" pageHeight="560" direction="${rtl ? "rtl" : "ltr"}">` +
    page(pages, "coverPage") +
    "<pages>" +
    Array.from({ length: pages }, (_, i) => page(i, "page")).join("") +
    "</pages>" +
    page(pages, "backCover").replace(`a${pages}`, "ba").replace(`b${pages}`, "bb").replace(`t${pages}`, "bt") +
    "</magazine>\n";
} else {
  const pics = pictures(8, "s");
  ff(
    "-f",
    "lavfi",
    "-i",
    "testsrc=size=320x240:rate=25",
    "-f",
    "lavfi",
    "-i",
    "sine=frequency=440:sample_rate=44100",
    "-t",
    "6",
    "-c:v",
    "libx264",
    "-preset",
    "veryfast",
    "-pix_fmt",
    "yuv420p",
    "-c:a",
    "aac",
    "-b:a",
    "96k",
    "-f",
    "flv",
    path.join(out, "videos", "clip.flv"),
  );
  // The video's still picture, as the maker takes it from the first frame.
  ff("-i", path.join(out, "videos", "clip.flv"), "-frames:v", "1", "-q:v", "4", path.join(out, "videos", "clip.jpg"));
  ff("-f", "lavfi", "-i", "sine=frequency=330:sample_rate=44100", "-t", "20", "-c:a", "libmp3lame", "-b:a", "96k", path.join(out, "audios", "theme.mp3"));
  ff("-f", "lavfi", "-i", "sine=frequency=880:sample_rate=44100", "-t", "1", "-c:a", "libmp3lame", "-b:a", "96k", path.join(out, "audios", "horn.mp3"));
  writeFileSync(path.join(out, "flash", "clip.swf"), smallestSwf());
  execFileSync("convert", [
    "-size",
    "160x48",
    "xc:none",
    "-fill",
    "#c0392b",
    "-draw",
    "roundrectangle 0,0 159,47 12,12",
    path.join(out, "buttonTempletes", "red.png"),
  ]);

  const body = (i) =>
    `Harbour stories, part ${i}. The boats come in at dawn; the market opens before the sun is up, ` +
    `and by nine the quay is loud with gulls and engines.\n\n港口的故事：清晨的渔船，喧闹的码头。`;
  const innerPages = [];
  innerPages.push(
    `<page letfBg="${pics[1]}" rightBg="${pics[1]}" musicBg="audios\\theme.mp3" title="Harbour">` +
      text(
        "h1",
        30,
        30,
        340,
        60,
        "The Harbour",
        'font="Noto Serif CJK SC" size="36" color="#ffffff" bold="1"',
        '<effectAttribute entrance="flyLeft" duration="0.8"/>',
      ) +
      element(
        "picture",
        { id: "p1", name: pics[2], x: 30, y: 110, width: 340, height: 240, rotation: -3 },
        "",
        '<effectAttribute entrance="zoom" duration="0.7" delay="0.2"/>',
      ) +
      `</page>`,
  );
  innerPages.push(
    `<page letfBg="" rightBg="" bgColor="#fbf8f1" musicBg="" title="Stories">` +
      text("b2", 30, 30, 340, 480, body(1), 'font="Noto Serif CJK SC" size="15" color="#333333" align="justify" lineSpacing="1.6"') +
      `</page>`,
  );
  innerPages.push(
    `<page letfBg="" rightBg="" musicBg="" title="Boats on film">` +
      text("v0", 40, 20, 320, 30, "Boats on film", 'size="22" bold="1"') +
      element(
        "video",
        { id: "v1", name: "videos\\clip.flv", x: 40, y: 60, width: 320, height: 240 },
        '<videoAttrubute templateType="2" templateName="" picture="videos\\clip.jpg" autoplay="1"/>',
      ) +
      element("audio", { id: "a1", name: "audios\\horn.mp3", x: 0, y: 0, width: 32, height: 32 }, '<audioAttribute showControl="0"/>') +
      element(
        "button",
        { id: "btn1", name: "buttonTempletes\\red.png", x: 120, y: 330, width: 160, height: 48 },
        '<textAttribute size="16" color="#ffffff" bold="1" align="center"/><content>Sound the horn</content><buttonAttribute action="playSound" page="" url="" sound="a1"/>',
        '<effectAttribute entrance="flyBottom" duration="0.8" delay="0.3"/>',
      ) +
      element(
        "button",
        { id: "btn2", name: "buttonTempletes\\red.png", x: 120, y: 400, width: 160, height: 48 },
        '<textAttribute size="16" color="#ffffff" align="center"/><content>To the back cover</content><buttonAttribute action="gotoPage" page="backCover" url="" sound=""/>',
      ) +
      element("audio", { id: "a2", name: "audios\\theme.mp3", x: 330, y: 500, width: 40, height: 40 }, '<audioAttribute showControl="1"/>') +
      // Addresses outside the magazine.
      element(
        "button",
        { id: "btn3", name: "", x: 40, y: 460, width: 130, height: 30 },
        '<textAttribute size="14" color="#1a4f8b" align="center"/><content>Harbour website</content><buttonAttribute action="openUrl" page="" url="https://example.com/harbour" sound=""/>',
      ) +
      element(
        "button",
        { id: "btn4", name: "", x: 180, y: 460, width: 130, height: 30 },
        '<textAttribute size="14" color="#1a4f8b" align="center"/><content>Write to us</content><buttonAttribute action="openUrl" page="" url="mailto:desk@example.com" sound=""/>',
      ) +
      `</page>`,
  );
  innerPages.push(
    `<page letfBg="" rightBg="" musicBg="" title="Photo story">` +
      element(
        "pageTemplet",
        { id: "tp", name: "pageTemplets\\fullBleed.xml", x: 0, y: 0, width: 400, height: 560 },
        `<templetValue><templateIxportData name="fullBleed" title="Full-bleed picture" width="400" height="560" background="#000000"><elements>` +
          `<element elementType="1"><commonAttribute elementName="Picture" metadataIdentifier="picture" x="0" y="0" width="400" height="560" reserve="" isUse="1"/><pictureData picPath="${pics[3]}" fit="cover"/></element>` +
          `<element elementType="3"><commonAttribute elementName="Band" metadataIdentifier="band" x="0" y="460" width="400" height="100" reserve="" isUse="1"/><shapeData color="#000000" opacity="0.55"/></element>` +
          `<element elementType="2"><commonAttribute elementName="Caption" metadataIdentifier="caption" x="24" y="480" width="352" height="60" reserve="" isUse="1"/><textData size="18" color="#ffffff">Boats at dawn, from the lighthouse.</textData></element>` +
          `</elements></templateIxportData></templetValue>`,
      ) +
      `</page>`,
  );
  const firstNotes = innerPages.length;
  for (let i = firstNotes; i < pages; i++) {
    innerPages.push(
      `<page letfBg="" rightBg="" musicBg="" title="Notes ${i}">` +
        (i === firstNotes
          ? element("flash", { id: "f1", name: "flash\\clip.swf", x: 250, y: 440, width: 120, height: 90 }, '<flashAttribute loop="1"/>')
          : "") +
        element("picture", { id: `q${i}`, name: i === pages - 1 ? "pictureLib\\missing.jpg" : pics[4 + (i % 4)], x: 30, y: 30, width: 340, height: 250 }) +
        text(`n${i}`, 30, 300, 340, 220, body(i)) +
        `</page>`,
    );
  }
  xml =
    `<?xml version="1.0" encoding="utf-8"?>\n<magazine version="1" title="Harbour Town" pageWidth="400" pageHeight="560" direction="${rtl ? "rtl" : "ltr"}">` +
    `<coverPage letfBg="${pics[0]}" rightBg="${pics[0]}" musicBg="" title="Cover">` +
    text(
      "c1",
      20,
      40,
      360,
      80,
      "Harbour Town",
      'font="Noto Serif CJK SC" size="48" color="#ffffff" align="center" bold="1"',
      '<effectAttribute entrance="fade" duration="1"/>',
    ) +
    text("c2", 20, 480, 360, 40, "Spring issue · 春季号", 'size="20" color="#ffffff" align="center"') +
    `</coverPage><pages>${innerPages.join("")}</pages>` +
    `<backCover letfBg="${pics[7]}" rightBg="${pics[7]}" musicBg="">` +
    text("bk", 20, 500, 360, 30, "Harbour Town · printed on light", 'size="14" color="#ffffff" align="center"') +
    `</backCover>` +
    `<catalogue><item title="The Harbour" page="0"/><item title="Stories" page="1"/><item title="Boats on film" page="2"/><item title="Photo story" page="3"/><item title="Back cover" page="backCover"/></catalogue>` +
    `</magazine>\n`;
}
writeFileSync(path.join(out, "koviInfo.xml"), xml);
console.log(`${out}: ${pages} pages`);
