// The editor's one store: the magazine, where the author is, what is selected, and the history.
// Every change goes through `commit` (undoable) or `view` (not undoable); views subscribe.

import { EditType } from "@generated/protocol";
import { History } from "./history";
import { emptyDoc, getPage } from "./model";
import type { Doc, ElementRecord, PageRecord, PageRef } from "./model";

export interface Snapshot {
  readonly doc: Doc;
  readonly page: PageRef;
  readonly selection: readonly string[];
}

export interface ViewState {
  page: PageRef;
  selection: readonly string[];
  editType: number;
  zoom: number; // 0 = fit to the window
  /** Text element being edited in place, or null. */
  editingText: string | null;
}

export type Listener = (store: EditorStore, docChanged: boolean) => void;

export class EditorStore {
  doc: Doc = emptyDoc();
  view: ViewState = { page: "coverPage", selection: [], editType: EditType.picture, zoom: 0, editingText: null };
  readonly history = new History<Snapshot>();
  /** The magazine as last opened, begun or saved; null when what is shown was never saved (a recovered copy). */
  savedDoc: Doc | null = this.doc;
  /** Elements copied by the author, as records (identity is renewed on paste). */
  clipboard: readonly ElementRecord[] = [];
  private listeners: Listener[] = [];
  private mergeKey: string | null = null;

  subscribe(l: Listener): () => void {
    this.listeners.push(l);
    return () => {
      this.listeners = this.listeners.filter((x) => x !== l);
    };
  }

  private emit(docChanged: boolean): void {
    for (const l of this.listeners) l(this, docChanged);
  }

  snapshot(): Snapshot {
    return { doc: this.doc, page: this.view.page, selection: this.view.selection };
  }

  /**
   * Makes `doc` the new magazine as one undoable step. With `mergeKey`, consecutive commits with
   * the same key (one drag, one typing run, one slider move) make a single step.
   */
  commit(label: string, doc: Doc, view: Partial<ViewState> = {}, mergeKey?: string): void {
    if (doc === this.doc && Object.keys(view).length === 0) return;
    const key = mergeKey ? `${label}:${mergeKey}` : null;
    if (doc !== this.doc && !(key !== null && key === this.mergeKey && this.history.canMerge(label))) {
      this.history.record(this.snapshot(), label);
    }
    this.mergeKey = key;
    const changed = doc !== this.doc;
    this.doc = doc;
    this.view = { ...this.view, ...view };
    this.fixView();
    this.emit(changed);
  }

  /** Ends a merge run: the next commit starts a step of its own. */
  endMerge(): void {
    this.mergeKey = null;
  }

  /** Changes what is shown or selected, without a step in the history. */
  setView(view: Partial<ViewState>): void {
    this.view = { ...this.view, ...view };
    this.fixView();
    this.emit(false);
  }

  /** True while the magazine differs from the one last opened, begun or saved. */
  get modified(): boolean {
    return this.doc !== this.savedDoc;
  }

  /** The maker has written `doc` to its file. */
  markSaved(doc: Doc | null): void {
    this.savedDoc = doc;
    this.emit(false);
  }

  /** Replaces everything (open, new): the history starts again. With `unsaved`, the new magazine is not in any file yet. */
  reset(doc: Doc, page: PageRef = "coverPage", unsaved = false): void {
    this.doc = doc;
    this.savedDoc = unsaved ? null : doc;
    this.history.clear();
    this.mergeKey = null;
    this.view = { ...this.view, page, selection: [], editingText: null };
    this.fixView();
    this.emit(true);
  }

  undo(): boolean {
    const s = this.history.undo(this.snapshot());
    if (!s) return false;
    this.restore(s);
    return true;
  }

  redo(): boolean {
    const s = this.history.redo(this.snapshot());
    if (!s) return false;
    this.restore(s);
    return true;
  }

  private restore(s: Snapshot): void {
    this.mergeKey = null;
    this.doc = s.doc;
    this.view = { ...this.view, page: s.page, selection: s.selection, editingText: null };
    this.fixView();
    this.emit(true);
  }

  /** Keeps the view pointing at things that exist. */
  private fixView(): void {
    const p = this.view.page;
    if (typeof p === "number" && (p < 0 || p >= this.doc.pages.length)) {
      this.view.page = this.doc.pages.length > 0 ? Math.max(0, Math.min(p, this.doc.pages.length - 1)) : "coverPage";
    }
    const page = getPage(this.doc, this.view.page)!;
    const ids = new Set(page.elements.map((e) => e.key));
    if (this.view.selection.some((id) => !ids.has(id))) this.view.selection = this.view.selection.filter((id) => ids.has(id));
    if (this.view.editingText && !ids.has(this.view.editingText)) this.view.editingText = null;
  }

  currentPage(): PageRecord {
    return getPage(this.doc, this.view.page)!;
  }

  selectedElements(): ElementRecord[] {
    const sel = new Set(this.view.selection);
    return this.currentPage().elements.filter((e) => sel.has(e.key));
  }
}
