// The movies' words and the English catalogue (run from the movies folder, as CTest does): every
// marked text (of the sources and of our page templates) has a finished English entry with the
// same placeholders, and no Chinese text is shown without going through t().
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { readFileSync } from "node:fs";
import path from "node:path";
import { parsePo, scanSource, sourceFiles, sourceMessages } from "../tools/messages.mjs";

const SOURCES = "src";
// Our page templates mark the words they show (titles, slot names, hints) with N_(); their sample
// texts are the author's to replace and stay as written.
const TEMPLATES = "templates";
const CATALOGUE = path.join("..", "po", "en.po");

// Chinese literals that are not shown words, each with its reason (the text without its quotes).
const ALLOWED: Array<{ file: string; text?: string; why: string }> = [
  { file: "shared/pageNames.ts", why: "the page names as the description keeps them and a reader may type them in any language" },
  { file: "edit/view/fonts.ts", text: "永和九年岁在癸丑 Magazine 123", why: "a font sample: it shows the Chinese glyphs in any language" },
];

const allMessages = async () => sourceMessages(TEMPLATES, await sourceMessages(SOURCES));

const placeholders = (text: string) =>
  [...text.matchAll(/\{(\w+)\}/g)]
    .map((m) => m[1])
    .sort()
    .join(",");

test("every marked text has a finished English entry that keeps its placeholders", async () => {
  const messages = await allMessages();
  const entries = new Map(parsePo(readFileSync(CATALOGUE, "utf8"), "po/en.po").map((e) => [e.msgid, e]));
  const problems: string[] = [];
  for (const [msgid, { plural, where }] of messages) {
    const entry = entries.get(msgid);
    const forms = entry ? entry.msgstr : [];
    const at = `${JSON.stringify(msgid)} (${where[0]})`;
    if (!entry || forms.length === 0 || forms.some((f) => !f)) problems.push(`${at}: no English`);
    else if (entry.fuzzy) problems.push(`${at}: English entry marked fuzzy`);
    else if ((plural !== undefined) !== (entry.plural !== undefined)) problems.push(`${at}: plural in one place only`);
    else if (forms.some((f) => placeholders(f) !== placeholders(msgid))) problems.push(`${at}: placeholders differ`);
  }
  assert.deepEqual(problems, []);
});

test("no Chinese text in the movies' sources bypasses the catalogue", async () => {
  const bare: string[] = [];
  for (const file of await sourceFiles(SOURCES)) {
    for (const literal of scanSource(readFileSync(path.join(SOURCES, file), "utf8")).bare) {
      // Whichever quotes the formatter chose, the text is the same.
      const text = literal.text.slice(1, -1);
      const allowed = ALLOWED.some((a) => a.file === file && (a.text === undefined || a.text === text));
      if (!allowed) bare.push(`${file}:${literal.line}: ${literal.text}`);
    }
  }
  assert.deepEqual(bare, [], "wrap shown words in t(); data that must not change with the language goes on the allowed list with a reason");
});

test("the scan finds marked and unmarked texts where they are", () => {
  const { messages, bare } = scanSource(
    [
      `const a = t("第 {n} 页", { n }); // "注释里的字"`,
      `const b = nt('找到 {n} 页', '找到 {n} 页', n), c = "未标记";`,
      `/* "块注释" */ const d = list.at("x"), e = \`模板 \${t("目录")}\`;`,
      `const f = { title: N_("经典封面"), text: "港口醒来了" };`,
    ].join("\n"),
  );
  assert.deepEqual(
    messages.map((m) => [m.msgid, m.plural, m.line]),
    [
      ["第 {n} 页", undefined, 1],
      ["找到 {n} 页", "找到 {n} 页", 2],
      ["目录", undefined, 3],
      ["经典封面", undefined, 4],
    ],
  );
  assert.deepEqual(
    bare.map((b) => [b.text, b.line]),
    [
      ['"未标记"', 2],
      ['`模板 ${t("目录")}`', 3],
      ['"港口醒来了"', 4],
    ],
  );
});

// The same messages as the gettext tools extract them, where xgettext is installed.
test("xgettext extracts the same messages from the TypeScript sources", async (t) => {
  const files = [...(await sourceFiles(SOURCES)).map((f) => `${SOURCES}/${f}`), ...(await sourceFiles(TEMPLATES)).map((f) => `${TEMPLATES}/${f}`)];
  const run = spawnSync("xgettext", ["--language=JavaScript", "--keyword=t", "--keyword=nt:1,2", "--keyword=N_", "--from-code=UTF-8", "-o", "-", ...files], {
    encoding: "utf8",
  });
  if (run.error) return t.skip("xgettext is not installed");
  assert.equal(run.status, 0, run.stderr);
  const extracted = parsePo(run.stdout, "xgettext")
    .map((e) => e.msgid)
    .sort();
  assert.deepEqual(extracted, [...(await allMessages()).keys()].sort());
});
