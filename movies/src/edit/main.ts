// The editing movie ("koviFlashMake.swf"): the maker's working surface.

import { bridge } from "../shared/bridge";
import { libraryUrl } from "../shared/resources";
import { loadXmlText } from "../shared/xmlText";
import type { ActionContext } from "./action";
import { Imports } from "./imports";
import { handleKey } from "./keyboard";
import { Protocol } from "./protocol";
import { describeMagazine, keepPageTextsWhenIdle, openDescription } from "./describe";
import { EditTypes } from "./editTypes";
import { Questions } from "./questions";
import { EditorStore } from "./store";
import { installedFonts } from "./view/fonts";
import { h } from "./view/dom";
import { Panel } from "./view/panels";
import { Stage } from "./view/stage";
import { Strip } from "./view/strip";
import { Toolbar } from "./view/toolbar";
import { NextFrame } from "./view/nextFrame";
import { UnsavedWork } from "./unsaved";
import { SettingsWindow } from "./view/settings";
import { entranceKeyframes } from "./view/entrance";
import "./view/editor.css";
import { htmlLang } from "../shared/i18n";
import { EditType, FsCommand, Operation, RAIL_EDIT_TYPES, Variables, editTypeLabel } from "@generated/protocol";
import { exposeEditorForTests } from "../shared/testHooks";

const kovi = bridge();
const store = new EditorStore();
const ctx: ActionContext = { store, host: { fscommand: (c, a) => kovi.fscommand(c, a) } };

/** Reads a file of the resources folder, relative to the movie (never a stale copy). */
function loadText(path: string): Promise<string> {
  return loadXmlText(path, { cache: "no-store" });
}

function measure(path: string): Promise<{ width: number; height: number } | null> {
  return new Promise((resolve) => {
    const img = new Image();
    const timer = setTimeout(() => resolve(null), 5000);
    img.onload = () => {
      clearTimeout(timer);
      resolve({ width: img.naturalWidth, height: img.naturalHeight });
    };
    img.onerror = () => {
      clearTimeout(timer);
      resolve(null);
    };
    img.src = libraryUrl(path);
  });
}

const unsaved = new UnsavedWork(store, (c, a) => kovi.fscommand(c, a), describeMagazine, {
  set: (run, ms) => setTimeout(run, ms),
  clear: (timer) => clearTimeout(timer as ReturnType<typeof setTimeout>),
});
// Subscribed before the views: they draw the panel a new selection opens.
const editTypes = new EditTypes(store, (c, a) => kovi.fscommand(c, a));
const questions = new Questions(ctx.host);
const imports = new Imports(ctx, measure);
const protocol = new Protocol(ctx, imports, questions, loadText, (m) => console.info(m));

const stage = new Stage(ctx);
stage.onTextEditStart = () => {
  if (store.view.editType !== EditType.text) store.setView({ editType: EditType.text });
  kovi.fscommand(FsCommand.onReeditText, "");
};
let fonts: string[] | null = null;
const panel = new Panel(ctx, {
  imports,
  fonts: () => {
    const used = new Set<string>();
    for (const e of store.currentPage().elements) if (e.type === "text") used.add(e.text.font);
    fonts ??= installedFonts();
    return [...new Set([...fonts, ...used])];
  },
  loadText,
  startTextEdit: (key) => {
    stage.render();
    stage.startTextEdit(key);
  },
  previewEntrance: (keys) => {
    for (const key of keys) {
      const node = stage.root.querySelector<HTMLElement>(`.el[data-key="${key}"]`);
      const e = store.currentPage().elements.find((x) => x.key === key);
      if (!node || !e) continue;
      const frames = entranceKeyframes(e.entrance.kind, e.rotation);
      if (frames) node.animate(frames, { duration: e.entrance.duration * 1000, delay: e.entrance.delay * 1000, easing: "ease-out", fill: "backwards" });
    }
  },
});
const settings = new SettingsWindow(ctx);
const toolbar = new Toolbar(
  ctx,
  () => stage.currentScale,
  () => settings.toggle(),
);
const strip = new Strip(ctx, (index) => protocol.hostPages.remove(index, false));

const rail = h("div", { class: "rail" });
for (const t of RAIL_EDIT_TYPES) {
  const b = h(
    "button",
    { type: "button", class: "rail-btn", "data-type": String(t), title: editTypeLabel(t) ?? "" },
    h("span", { class: `icon icon-type-${t}` }),
    h("span", { text: editTypeLabel(t) ?? "" }),
  );
  b.addEventListener("click", () => store.setView({ editType: t }));
  rail.append(b);
}

document.documentElement.lang = htmlLang();
document.body.append(
  h(
    "div",
    { class: "app" },
    toolbar.root,
    h("div", { class: "work" }, rail, panel.root, h("main", { class: "centre" }, stage.root, strip.root, settings.root)),
  ),
);

let pendingDocChange = false;
const panels = new NextFrame(() => {
  toolbar.render();
  panel.render();
  settings.render();
  strip.render(pendingDocChange);
  pendingDocChange = false;
  for (const b of rail.querySelectorAll<HTMLElement>(".rail-btn")) b.classList.toggle("on", b.dataset.type === String(store.view.editType));
});
store.subscribe((_s, docChanged) => {
  pendingDocChange ||= docChanged;
  stage.schedule();
  panels.schedule();
});

// Anything the author does closes an open question as No (the maker answers only Yes).
for (const type of ["pointerdown", "keydown"] as const) {
  document.addEventListener(type, () => questions.settleAsNo(), true);
}

document.addEventListener("keydown", (e) => {
  const t = e.target as HTMLElement;
  if (t.closest('input, select, textarea, [contenteditable="true"]')) return;
  if (handleKey(ctx, e, stage.currentScale)) e.preventDefault();
});

kovi.onAny((value, name) => {
  const before = store.doc;
  editTypes.fromHost(name, () => protocol.handle(name, value));
  // A magazine just opened: its pages' texts are written in the background, ready for the first save.
  if (name === Variables.operateType && value.trim() === Operation.onFileOpen) {
    void protocol.lastOpen?.then(() => {
      if (store.doc !== before)
        keepPageTextsWhenIdle(
          store.doc,
          () => store.doc,
          (f) => setTimeout(f, 30),
        );
    });
  }
});
store.setView({});
stage.render();

exposeEditorForTests({
  store,
  protocol,
  stage,
  unsaved,
  roundTrip: (text: string) => describeMagazine(openDescription(text)),
});
