// The movies' messages: t("…"), nt("…", "…", n) and N_("…") calls found in the sources, and the entries of
// a gettext .po file. Small on purpose: the sources mark texts one way, and the .po files are
// written by xgettext/msgmerge or by hand in the usual layout.
import { readdir, readFile } from "node:fs/promises";
import path from "node:path";

const QUOTED = String.raw`(?:"(?:[^"\\\n]|\\.)*"|'(?:[^'\\\n]|\\.)*')`;
const CALL = new RegExp(String.raw`(?<![\w$.])(n?t|N_)\(\s*(${QUOTED})(?:\s*,\s*(${QUOTED}))?`, "g");
const LITERAL = new RegExp(QUOTED + "|`(?:[^`\\\\]|\\\\.)*`", "g");
const CJK = /[\u3400-\u9fff\uf900-\ufaff\u3000-\u303f\uff00-\uffef]/;

/** The value of a quoted JavaScript literal (no template substitutions). */
export function unquote(literal) {
  const body = literal.slice(1, -1);
  return body.replace(/\\(u\{[0-9a-fA-F]+\}|u[0-9a-fA-F]{4}|x[0-9a-fA-F]{2}|.)/g, (_, e) => {
    if (e[0] === "u") return String.fromCodePoint(parseInt(e.replace(/[u{}]/g, ""), 16));
    if (e[0] === "x") return String.fromCharCode(parseInt(e.slice(1), 16));
    return { n: "\n", t: "\t", r: "\r", 0: "\0" }[e] ?? e;
  });
}

const lineAt = (text, index) => text.slice(0, index).split("\n").length;

/** Comments blanked out (kept the same length, so lines and columns stay). */
function withoutComments(text) {
  let out = "";
  for (let i = 0; i < text.length;) {
    const c = text[i];
    if (c === '"' || c === "'" || c === "`") {
      let j = i + 1;
      while (j < text.length && text[j] !== c) j += text[j] === "\\" ? 2 : 1;
      out += text.slice(i, j + 1);
      i = j + 1;
    } else if (c === "/" && text[i + 1] === "/") {
      const end = text.indexOf("\n", i);
      const stop = end < 0 ? text.length : end;
      out += " ".repeat(stop - i);
      i = stop;
    } else if (c === "/" && text[i + 1] === "*") {
      const end = text.indexOf("*/", i + 2);
      const stop = end < 0 ? text.length : end + 2;
      out += text.slice(i, stop).replace(/[^\n]/g, " ");
      i = stop;
    } else {
      out += c;
      i++;
    }
  }
  return out;
}

/**
 * Messages marked in one source text: { msgid, plural, line }. Also every string literal holding
 * Chinese that is not a message: { text, line } in `bare`.
 */
export function scanSource(text) {
  const code = withoutComments(text);
  const messages = [];
  const marked = new Set();
  for (const m of code.matchAll(CALL)) {
    const [, fn, first, second] = m;
    const at = m.index + m[0].indexOf(first);
    marked.add(at);
    const entry = { msgid: unquote(first), line: lineAt(code, m.index) };
    if (fn === "nt" && second) {
      entry.plural = unquote(second);
      marked.add(m.index + m[0].lastIndexOf(second));
    }
    messages.push(entry);
  }
  const bare = [];
  for (const m of code.matchAll(LITERAL)) {
    if (!marked.has(m.index) && CJK.test(m[0])) bare.push({ text: m[0], line: lineAt(code, m.index) });
  }
  return { messages, bare };
}

/** Every .ts file under `dir`, relative paths with "/". */
export async function sourceFiles(dir, under = "") {
  const found = [];
  for (const entry of await readdir(path.join(dir, under), { withFileTypes: true })) {
    const rel = under ? `${under}/${entry.name}` : entry.name;
    if (entry.isDirectory()) found.push(...(await sourceFiles(dir, rel)));
    else if (entry.name.endsWith(".ts") && !entry.name.endsWith(".d.ts")) found.push(rel);
  }
  return found.sort();
}

/** Messages of every source under `dir`: Map msgid -> { plural, where: ["file:line"] }. */
export async function sourceMessages(dir, all = new Map()) {
  for (const file of await sourceFiles(dir)) {
    const { messages } = scanSource(await readFile(path.join(dir, file), "utf8"));
    for (const m of messages) {
      const known = all.get(m.msgid) ?? { plural: m.plural, where: [] };
      known.where.push(`${file}:${m.line}`);
      all.set(m.msgid, known);
    }
  }
  return all;
}

function poString(rest) {
  const m = /^"((?:[^"\\]|\\.)*)"\s*$/.exec(rest.trim());
  if (!m) throw new Error(`not a quoted string: ${rest}`);
  return m[1].replace(/\\(.)/g, (_, e) => ({ n: "\n", t: "\t", r: "\r" })[e] ?? e);
}

/**
 * The entries of a .po text: [{ msgid, plural, msgstr: [..], fuzzy, line }], the header (msgid "")
 * left out. Throws on a line it cannot read, naming it.
 */
export function parsePo(text, name = "po") {
  const entries = [];
  let entry = null;
  let field = null;
  let fuzzy = false;
  const finish = () => {
    if (entry && entry.msgid !== "") entries.push(entry);
    entry = null;
    field = null;
  };
  text.split(/\r?\n/).forEach((raw, index) => {
    const line = raw.trim();
    try {
      if (line === "") {
        finish();
        fuzzy = false;
      } else if (line.startsWith("#")) {
        if (entry && entry.msgstr.length) finish();
        if (/^#,.*\bfuzzy\b/.test(line)) fuzzy = true;
      } else if (line.startsWith('"')) {
        if (!entry || !field) throw new Error("a continued string outside an entry");
        const value = poString(line);
        if (field.kind === "msgstr") entry.msgstr[field.index] += value;
        else entry[field.kind] += value;
      } else {
        const m = /^(msgctxt|msgid|msgid_plural|msgstr)(?:\[(\d+)\])?\s+(.*)$/.exec(line);
        if (!m) throw new Error("not a .po line");
        const [, kind, n, rest] = m;
        if (kind === "msgctxt" || (kind === "msgid" && entry && entry.msgstr.length)) finish();
        if (!entry) {
          entry = { msgid: "", msgstr: [], fuzzy, line: index + 1 };
          fuzzy = false;
        }
        const value = poString(rest);
        if (kind === "msgstr") {
          field = { kind, index: n === undefined ? 0 : Number(n) };
          entry.msgstr[field.index] = value;
        } else {
          field = { kind: kind === "msgid_plural" ? "plural" : kind };
          entry[field.kind] = value;
        }
      }
    } catch (e) {
      throw new Error(`${name}:${index + 1}: ${e.message}`);
    }
  });
  finish();
  return entries;
}

/**
 * The catalogue a movie carries: for every message of the sources, its translation (a string, or
 * the plural forms) when the .po has a finished one.
 */
export function catalogueFor(entries, messages) {
  const catalogue = {};
  for (const e of entries) {
    if (e.fuzzy || e.msgctxt !== undefined || !messages.has(e.msgid)) continue;
    const forms = e.msgstr.filter((s) => s !== undefined);
    if (forms.length === 0 || forms.some((s) => s === "")) continue;
    catalogue[e.msgid] = e.plural !== undefined ? forms : forms[0];
  }
  return catalogue;
}
