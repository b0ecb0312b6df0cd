// Our page templates, on the 400 x 560 page. Slots are listed bottom first. Their titles, slot
// names and hints are written into the template files as they are here, and shown translated.
import { block, picture, text } from "./build";
import type { TemplateSource } from "./build";
import { N_ } from "../src/shared/i18n";

const serif = "Noto Serif CJK SC";
const accent = "#c0392b";
const ink = "#1d1d1f";
const muted = "#5f6368";
const white = "#ffffff";
const body = { size: 11, lineSpacing: 1.55, align: "justify" as const, color: ink };

export const sources: TemplateSource[] = [
  {
    name: "coverClassic",
    title: N_("经典封面"),
    kind: "cover",
    slots: [
      picture("cover", N_("封面图片"), [0, 0, 400, 560], N_("一张铺满封面的竖幅好图")),
      block("topShade", N_("标题底影"), [0, 0, 400, 116], "#000000", 0.25),
      text("masthead", N_("杂志名"), [20, 16, 360, 70], "KOVI", { font: serif, size: 56, bold: true, color: white, align: "center", lineSpacing: 1.1 }),
      text("issue", N_("期号"), [20, 86, 360, 20], "2027 年春季 · 第 1 期", { size: 12, color: white, align: "center" }),
      block("bottomShade", N_("封面标题底影"), [0, 404, 400, 156], "#000000", 0.35),
      text("headline", N_("封面主标题"), [24, 418, 352, 60], "港口醒来了", { font: serif, size: 26, bold: true, color: white, lineSpacing: 1.15 }),
      text("coverLines", N_("封面副标题"), [24, 482, 352, 62], "海边的十条散步路线\n码头上的厨房", { size: 13, color: white, lineSpacing: 1.5 }),
    ],
  },
  {
    name: "coverBand",
    title: N_("色带封面"),
    kind: "cover",
    slots: [
      block("band", N_("色带"), [0, 0, 400, 200], accent),
      text("masthead", N_("杂志名"), [24, 24, 352, 64], "KOVI", { font: serif, size: 52, bold: true, color: white, lineSpacing: 1.1 }),
      text("tagline", N_("宣传语"), [24, 92, 352, 24], "来自海岸的故事", { size: 14, color: white }),
      text("headline", N_("封面主标题"), [24, 126, 352, 60], "渔船、面包和五点起床的人们", { size: 18, bold: true, color: white, lineSpacing: 1.25 }),
      picture("cover", N_("封面图片"), [0, 200, 400, 360], N_("一张放在封面下部的横幅图片")),
    ],
  },
  {
    name: "contents",
    title: N_("目录页"),
    kind: "page",
    slots: [
      text("heading", N_("标题"), [28, 28, 344, 44], "目录", { font: serif, size: 32, bold: true, color: ink, lineSpacing: 1.1 }),
      block("rule", N_("装饰线"), [28, 78, 60, 4], accent),
      picture("picture", N_("图片"), [28, 96, 344, 170], N_("一张本期的图片")),
      text(
        "entries",
        N_("目录条目"),
        [28, 284, 344, 252],
        "03   港口故事\n08   镜头里的渔船\n14   码头上的厨房\n20   海边的十条散步路线\n26   读者来信",
        { size: 15, color: ink, lineSpacing: 1.9 },
        N_("每篇一行：先写页码，再写标题"),
      ),
    ],
  },
  {
    name: "twoColumn",
    title: N_("双栏文章"),
    kind: "page",
    slots: [
      text("kicker", N_("栏目"), [28, 26, 344, 18], "专题", { size: 11, bold: true, color: accent }),
      text("headline", N_("大标题"), [28, 46, 344, 64], "灯塔熄灭的那一夜", { font: serif, size: 26, bold: true, color: ink, lineSpacing: 1.15 }),
      text("standfirst", N_("导语"), [28, 114, 344, 40], "一家人守了六十年灯塔。后来，最后一位守塔人也离开了。", {
        size: 13,
        italic: true,
        color: muted,
        lineSpacing: 1.4,
      }),
      picture("picture", N_("图片"), [28, 162, 344, 150], N_("一张文章配图（横幅）")),
      text("columnLeft", N_("左栏"), [28, 324, 166, 212], "正文从这里开始。输入或粘贴文章的前半部分，文字会在栏内自动换行。", body),
      text("columnRight", N_("右栏"), [206, 324, 166, 212], "文章在这一栏继续。", body),
    ],
  },
  {
    name: "photoGrid",
    title: N_("图片网格"),
    kind: "page",
    slots: [
      text("title", N_("标题"), [28, 22, 344, 32], "图片故事", { font: serif, size: 22, bold: true, color: ink }),
      picture("photo1", N_("图片 1"), [28, 62, 166, 136], N_("图片 1")),
      picture("photo2", N_("图片 2"), [206, 62, 166, 136], N_("图片 2")),
      picture("photo3", N_("图片 3"), [28, 208, 166, 136], N_("图片 3")),
      picture("photo4", N_("图片 4"), [206, 208, 166, 136], N_("图片 4")),
      picture("photo5", N_("图片 5"), [28, 354, 166, 136], N_("图片 5")),
      picture("photo6", N_("图片 6"), [206, 354, 166, 136], N_("图片 6")),
      text("caption", N_("图片说明"), [28, 500, 344, 38], "从左上起：清晨的码头、渔网、集市、渡轮。", { size: 11, color: muted, lineSpacing: 1.4 }),
    ],
  },
  {
    name: "fullBleed",
    title: N_("满版图片加说明"),
    kind: "page",
    slots: [
      picture("picture", N_("图片"), [0, 0, 400, 560], N_("一张铺满整页的图片")),
      block("captionBar", N_("说明底影"), [0, 468, 400, 92], "#000000", 0.45),
      text("caption", N_("图片说明"), [24, 482, 352, 64], "黎明时分的港口小镇渔船。", { size: 14, color: white, lineSpacing: 1.4 }),
    ],
  },
  {
    name: "interview",
    title: N_("人物访谈"),
    kind: "page",
    slots: [
      picture("portrait", N_("人物照"), [0, 0, 190, 560], N_("一张竖幅人物照")),
      text("name", N_("姓名"), [208, 30, 170, 28], "林海", { size: 16, bold: true, color: ink }),
      text("role", N_("身份"), [208, 58, 170, 18], "渡轮船长", { size: 11, color: muted }),
      text("quote", N_("引言"), [208, 88, 170, 140], "“大海报时，比任何钟都准。”", { font: serif, size: 19, italic: true, color: accent, lineSpacing: 1.3 }),
      block("rule", N_("装饰线"), [208, 236, 40, 3], accent),
      text("body", N_("访谈正文"), [208, 250, 170, 286], "问：您是怎么开始的？\n答：在这里输入访谈内容。", body),
    ],
  },
  {
    name: "featureOpener",
    title: N_("专题开篇"),
    kind: "page",
    slots: [
      picture("picture", N_("开篇图片"), [0, 0, 400, 330], N_("一张开启故事的横幅图片")),
      block("panel", N_("标题底板"), [24, 290, 352, 108], white),
      text("headline", N_("大标题"), [40, 300, 320, 58], "日出前的面包", { font: serif, size: 26, bold: true, color: ink, lineSpacing: 1.15 }),
      text("byline", N_("署名"), [40, 362, 320, 22], "文 / 某作者 · 图 / 某摄影", { size: 11, color: muted }),
      text("intro", N_("引言"), [28, 412, 344, 124], "用两三句话交代故事的场景。", { size: 12, color: ink, lineSpacing: 1.6 }),
    ],
  },
  {
    name: "quotePage",
    title: N_("色底引语"),
    kind: "page",
    slots: [
      block("background", N_("背景色"), [0, 0, 400, 560], "#1f3a5f"),
      text("quote", N_("引语"), [40, 140, 320, 210], "“港口是一座从不同时入睡的小镇。”", {
        font: serif,
        size: 28,
        color: white,
        align: "center",
        lineSpacing: 1.35,
      }),
      text("attribution", N_("出处"), [40, 364, 320, 24], "—— 一位渔民", { size: 13, color: "#d0d8e4", align: "center" }),
      picture("portrait", N_("小人物照"), [160, 420, 80, 80], N_("一张小人物照"), "cover"),
    ],
  },
  {
    name: "backCover",
    title: N_("封底"),
    kind: "cover",
    slots: [
      picture("picture", N_("图片"), [0, 0, 400, 400], N_("一张封底图片")),
      text("slogan", N_("标语"), [28, 418, 344, 50], "明年春天再见。", { font: serif, size: 22, bold: true, color: ink }),
      text("details", N_("杂志信息"), [28, 472, 344, 58], "Kovi 杂志 · 港口小镇\nwww.example.org", { size: 11, color: muted, lineSpacing: 1.5 }),
      block("footer", N_("页脚色条"), [0, 542, 400, 18], accent),
    ],
  },
];
