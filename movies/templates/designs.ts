// Our page templates, on the 400 x 560 page. Slots are listed bottom first.
import { block, picture, text } from "./build";
import type { TemplateSource } from "./build";

const serif = "Noto Serif CJK SC";
const accent = "#c0392b";
const ink = "#1d1d1f";
const muted = "#5f6368";
const white = "#ffffff";
const body = { size: 11, lineSpacing: 1.55, align: "justify" as const, color: ink };

export const sources: TemplateSource[] = [
  {
    name: "coverClassic",
    title: "Classic cover",
    kind: "cover",
    slots: [
      picture("cover", "Cover picture", [0, 0, 400, 560], "A strong upright picture for the whole cover"),
      block("topShade", "Shade behind the title", [0, 0, 400, 116], "#000000", 0.25),
      text("masthead", "Magazine title", [20, 16, 360, 70], "KOVI", { font: serif, size: 56, bold: true, color: white, align: "center", lineSpacing: 1.1 }),
      text("issue", "Issue line", [20, 86, 360, 20], "Spring 2027 · Issue 1", { size: 12, color: white, align: "center" }),
      block("bottomShade", "Shade behind the cover lines", [0, 404, 400, 156], "#000000", 0.35),
      text("headline", "Main cover line", [24, 418, 352, 60], "The harbour wakes up", { font: serif, size: 26, bold: true, color: white, lineSpacing: 1.15 }),
      text("coverLines", "More cover lines", [24, 482, 352, 62], "Ten walks by the sea\nA kitchen on the quay", { size: 13, color: white, lineSpacing: 1.5 }),
    ],
  },
  {
    name: "coverBand",
    title: "Cover with a colour band",
    kind: "cover",
    slots: [
      block("band", "Colour band", [0, 0, 400, 200], accent),
      text("masthead", "Magazine title", [24, 24, 352, 64], "KOVI", { font: serif, size: 52, bold: true, color: white, lineSpacing: 1.1 }),
      text("tagline", "Tagline", [24, 92, 352, 24], "Stories from the coast", { size: 14, color: white }),
      text("headline", "Main cover line", [24, 126, 352, 60], "Boats, bread and the people who rise at five", { size: 18, bold: true, color: white, lineSpacing: 1.25 }),
      picture("cover", "Cover picture", [0, 200, 400, 360], "A wide picture for the lower cover"),
    ],
  },
  {
    name: "contents",
    title: "Table of contents",
    kind: "page",
    slots: [
      text("heading", "Heading", [28, 28, 344, 44], "Contents", { font: serif, size: 32, bold: true, color: ink, lineSpacing: 1.1 }),
      block("rule", "Accent rule", [28, 78, 60, 4], accent),
      picture("picture", "Picture", [28, 96, 344, 170], "A picture from the issue"),
      text("entries", "Entries", [28, 284, 344, 252], "03   Harbour stories\n08   Boats on film\n14   A kitchen on the quay\n20   Ten walks by the sea\n26   Letters", { size: 15, color: ink, lineSpacing: 1.9 }, "One line per story: page number, then title"),
    ],
  },
  {
    name: "twoColumn",
    title: "Two-column article",
    kind: "page",
    slots: [
      text("kicker", "Section", [28, 26, 344, 18], "FEATURE", { size: 11, bold: true, color: accent }),
      text("headline", "Headline", [28, 46, 344, 64], "The night the lighthouse went dark", { font: serif, size: 26, bold: true, color: ink, lineSpacing: 1.15 }),
      text("standfirst", "Standfirst", [28, 114, 344, 40], "For sixty years one family kept the light. Then the last keeper left.", { size: 13, italic: true, color: muted, lineSpacing: 1.4 }),
      picture("picture", "Picture", [28, 162, 344, 150], "A wide picture for the article"),
      text("columnLeft", "Left column", [28, 324, 166, 212], "The article begins here. Type or paste the first half of the story; it wraps inside the column.", body),
      text("columnRight", "Right column", [206, 324, 166, 212], "The story goes on in this column.", body),
    ],
  },
  {
    name: "photoGrid",
    title: "Photo grid",
    kind: "page",
    slots: [
      text("title", "Title", [28, 22, 344, 32], "In pictures", { font: serif, size: 22, bold: true, color: ink }),
      picture("photo1", "Photo 1", [28, 62, 166, 136], "Photo 1"),
      picture("photo2", "Photo 2", [206, 62, 166, 136], "Photo 2"),
      picture("photo3", "Photo 3", [28, 208, 166, 136], "Photo 3"),
      picture("photo4", "Photo 4", [206, 208, 166, 136], "Photo 4"),
      picture("photo5", "Photo 5", [28, 354, 166, 136], "Photo 5"),
      picture("photo6", "Photo 6", [206, 354, 166, 136], "Photo 6"),
      text("caption", "Caption", [28, 500, 344, 38], "Clockwise from top left: the quay at dawn, nets, the market, the ferry.", { size: 11, color: muted, lineSpacing: 1.4 }),
    ],
  },
  {
    name: "fullBleed",
    title: "Full-bleed picture with a caption",
    kind: "page",
    slots: [
      picture("picture", "Picture", [0, 0, 400, 560], "A picture for the whole page"),
      block("captionBar", "Shade behind the caption", [0, 468, 400, 92], "#000000", 0.45),
      text("caption", "Caption", [24, 482, 352, 64], "Boats at dawn, Harbour Town.", { size: 14, color: white, lineSpacing: 1.4 }),
    ],
  },
  {
    name: "interview",
    title: "Interview with a portrait",
    kind: "page",
    slots: [
      picture("portrait", "Portrait", [0, 0, 190, 560], "An upright portrait"),
      text("name", "Name", [208, 30, 170, 28], "Mara Lind", { size: 16, bold: true, color: ink }),
      text("role", "Role", [208, 58, 170, 18], "Ferry captain", { size: 11, color: muted }),
      text("quote", "Quote", [208, 88, 170, 140], "“The sea tells you the time better than any clock.”", { font: serif, size: 19, italic: true, color: accent, lineSpacing: 1.3 }),
      block("rule", "Accent rule", [208, 236, 40, 3], accent),
      text("body", "Interview", [208, 250, 170, 286], "Q: How did you start?\nA: Type the interview here.", body),
    ],
  },
  {
    name: "featureOpener",
    title: "Feature opener",
    kind: "page",
    slots: [
      picture("picture", "Opening picture", [0, 0, 400, 330], "A wide picture to open the story"),
      block("panel", "Panel behind the headline", [24, 290, 352, 108], white),
      text("headline", "Headline", [40, 300, 320, 58], "Bread before sunrise", { font: serif, size: 26, bold: true, color: ink, lineSpacing: 1.15 }),
      text("byline", "Byline", [40, 362, 320, 22], "Words by A. Writer · Pictures by P. Taker", { size: 11, color: muted }),
      text("intro", "Introduction", [28, 412, 344, 124], "The introduction sets the scene in two or three sentences.", { size: 12, color: ink, lineSpacing: 1.6 }),
    ],
  },
  {
    name: "quotePage",
    title: "Quote on colour",
    kind: "page",
    slots: [
      block("background", "Background colour", [0, 0, 400, 560], "#1f3a5f"),
      text("quote", "Quote", [40, 140, 320, 210], "“A harbour is a town that never sleeps at the same time.”", { font: serif, size: 28, color: white, align: "center", lineSpacing: 1.35 }),
      text("attribution", "Attribution", [40, 364, 320, 24], "— a fisherman", { size: 13, color: "#d0d8e4", align: "center" }),
      picture("portrait", "Small portrait", [160, 420, 80, 80], "A small portrait", "cover"),
    ],
  },
  {
    name: "backCover",
    title: "Back cover",
    kind: "cover",
    slots: [
      picture("picture", "Picture", [0, 0, 400, 400], "A picture for the back cover"),
      text("slogan", "Slogan", [28, 418, 344, 50], "See you next spring.", { font: serif, size: 22, bold: true, color: ink }),
      text("details", "Details", [28, 472, 344, 58], "Kovi magazine · Harbour Town\nwww.example.org", { size: 11, color: muted, lineSpacing: 1.5 }),
      block("footer", "Footer bar", [0, 542, 400, 18], accent),
    ],
  },
];
