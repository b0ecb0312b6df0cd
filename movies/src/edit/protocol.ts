// The maker's side of the conversation: every variable it sets, and the FSCommand each request is
// answered with. Answers that arrive late (a conversion that took minutes) or never (a question
// answered No) leave the movie in a sound state.

import { Variables } from "../shared/bridge";
import { DescriptionRequest, FsCommand, Operation, PageStep } from "@generated/protocol";
import type { FsCommandName } from "@generated/protocol";
import { DescriptionError } from "../shared/description";
import type { ActionContext } from "./action";
import { run } from "./action";
import { addPage } from "./actions/addPage";
import { gotoPage } from "./actions/gotoPage";
import { undo } from "./actions/undo";
import { describeMagazine, describePage, openDescription } from "./describe";
import { HostPages, openFinished } from "./hostPages";
import type { ImportKind, Imports } from "./imports";
import { emptyDoc, isEmptyDoc } from "./model";
import type { Doc } from "./model";
import type { Questions } from "./questions";
import { t } from "../shared/i18n";

/**
 * The FSCommand that answers each "priviewType" request, and whether it carries only the page shown.
 * Each purpose has its own answer, so that the maker routes it by its name.
 */
export const DESCRIPTION_ANSWERS: Record<string, { command: FsCommandName; pageOnly: boolean }> = {
  [DescriptionRequest.priviewAll]: { command: FsCommand.onPriviewAll, pageOnly: false },
  [DescriptionRequest.currentPage]: { command: FsCommand.onPriviewCurrentPage, pageOnly: true },
  [DescriptionRequest.releaseKovi]: { command: FsCommand.onReleaseKovi, pageOnly: false },
  [DescriptionRequest.saveKovi]: { command: FsCommand.onSaveKovi, pageOnly: false },
  [DescriptionRequest.getCoverPage]: { command: FsCommand.onGetCoverPage, pageOnly: false },
  [DescriptionRequest.importPdf]: { command: FsCommand.onImportPdf, pageOnly: false },
  [DescriptionRequest.exportWeb]: { command: FsCommand.onExportWeb, pageOnly: false },
};

/**
 * The maker's Insert menu: the movie asks for the file as its panel's button does, so that the
 * answer goes to the page shown now, not to the page of an earlier request.
 */
export const INSERT_OPERATIONS: Record<string, ImportKind> = {
  [Operation.onInsertPicture]: "picture",
  [Operation.onInsertFlash]: "flash",
  [Operation.onInsertVideo]: "video",
  [Operation.onInsertMusic]: "music",
};

/** Reads a file of the resources folder (the description is "koviInfo.xml"). */
export type LoadText = (path: string) => Promise<string>;

export class Protocol {
  private loading = 0;
  /** The magazine handed out with the last "onSaveKovi", until the maker says it is written. */
  private savingDoc: Doc | undefined;
  /** The last "onFileOpen" being read (or read). */
  lastOpen: Promise<void> | null = null;
  /** The maker's page list, kept in step with the pages. */
  readonly hostPages: HostPages;

  constructor(
    private readonly ctx: ActionContext,
    private readonly imports: Imports,
    private readonly questions: Questions,
    private readonly loadText: LoadText,
    private readonly log: (message: string) => void = () => {},
  ) {
    this.hostPages = new HostPages(ctx, questions);
  }

  /** One variable set by the maker. */
  handle(name: string, value: string): void {
    if (name === Variables.messageDecideReturn) {
      if (value.trim() === "yes") this.questions.yes();
      return;
    }
    // Work the maker finished in the background, not an answer of the author's.
    if (name === Variables.operateType && value.trim() === Operation.onSaved) {
      if (this.savingDoc !== undefined) this.ctx.store.markSaved(this.savingDoc);
      this.savingDoc = undefined;
      return;
    }
    // The maker's question box is modal: a request of the author's (a page, a type, a preview, an
    // undo) means the box was answered No. An import answer is not one: a conversion that finishes
    // while the box is open is answered from the worker, not by the author.
    if (name !== Variables.addFile) this.questions.settleAsNo();
    switch (name) {
      case Variables.editType: {
        const n = Number.parseInt(value.trim(), 10);
        if (Number.isFinite(n)) this.ctx.store.setView({ editType: n });
        return;
      }
      case Variables.currentPage:
        return this.currentPage(value.trim());
      case Variables.priviewType:
        return this.answerDescription(value.trim());
      case Variables.operateType:
        return this.operate(value.trim());
      case Variables.addFile:
        if (!this.imports.answer(value)) this.log(`addFile not used: ${value.slice(0, 80)}`);
        return;
      default:
        // "templetData" and "editItemMessage" belong to the template editor's movie.
        return;
    }
  }

  private currentPage(value: string): void {
    const store = this.ctx.store;
    const list = this.hostPages;
    if (value === "coverPage" || value === "backCover") {
      list.selected = value;
      run(this.ctx, gotoPage, value);
    } else if (value === PageStep.addOne) {
      list.hostAdded();
      run(this.ctx, addPage, undefined);
    } else if (value === PageStep.subOne) {
      // The page the author is looking at goes (the page the list had selected when a cover is shown).
      const shown = store.view.page;
      const selected = list.selected;
      list.remove(typeof shown === "number" ? shown : typeof selected === "number" ? selected : -1, true);
    } else if (/^\d+$/.test(value)) {
      const index = Number(value);
      list.selected = index;
      if (index < store.doc.pages.length) run(this.ctx, gotoPage, index);
      else this.log(`currentPage ${value}: the magazine has ${store.doc.pages.length} pages`);
    }
  }

  private answerDescription(kind: string): void {
    const answer = DESCRIPTION_ANSWERS[kind];
    if (!answer) return; // "priview" and "onTempletOk" are the template editor's
    const store = this.ctx.store;
    let text: string;
    try {
      text = answer.pageOnly ? describePage(store.doc, store.view.page) : describeMagazine(store.doc);
    } catch (e) {
      this.log(`description not written: ${e instanceof Error ? e.message : String(e)}`);
      this.questions.tip(t("杂志描述写出失败，请重试。"));
      return;
    }
    if (answer.command === FsCommand.onSaveKovi) this.savingDoc = store.doc;
    this.ctx.host.fscommand(answer.command, text);
  }

  private operate(kind: string): void {
    const store = this.ctx.store;
    const insert = INSERT_OPERATIONS[kind];
    if (insert) {
      this.imports.request(insert);
    } else if (kind === Operation.onWithdraw) {
      run(this.ctx, undo, undefined);
    } else if (kind === Operation.onNewFile) {
      this.loading += 1; // a description still being read is no longer wanted
      this.hostPages.rebuilt(0); // the maker has emptied its list before asking
      store.reset(emptyDoc());
    } else if (kind === Operation.onFileOpen) {
      this.lastOpen = this.open();
    } else if (kind === Operation.onRecoverOpen) {
      // A copy kept while the maker last ran: the author has not saved it anywhere yet.
      this.lastOpen = this.open(true);
    }
  }

  /**
   * "onFileOpen": reads "koviInfo.xml" again and answers with its page count. A description that
   * cannot be read leaves the work on screen as it was, tells the author, and still answers (with
   * the count on screen), so that the maker's page list matches what is shown.
   */
  async open(unsaved = false): Promise<void> {
    const generation = ++this.loading;
    const store = this.ctx.store;
    let doc;
    let problem = "";
    try {
      doc = openDescription(await this.loadText("koviInfo.xml"));
    } catch (e) {
      problem = e instanceof DescriptionError ? t("杂志描述文件已损坏，无法打开。") : t("找不到杂志描述文件，无法打开。");
      this.log(`koviInfo.xml not opened: ${e instanceof Error ? e.message : String(e)}`);
    }
    if (generation !== this.loading) return; // a later open or new replaced this one
    if (doc) {
      this.hostPages.rebuilt(doc.pages.length);
      // Pages read in over a magazine being worked on (a PDF's) are a step the author can undo;
      // a recovered copy replaces the empty magazine of a start.
      if (unsaved && !isEmptyDoc(store.doc)) {
        store.commit(t("插入PDF文档"), doc, { page: "coverPage", selection: [], editingText: null });
      } else {
        store.reset(doc, "coverPage", unsaved);
      }
    } else {
      this.questions.tip(problem);
    }
    this.hostPages.rebuilt(store.doc.pages.length);
    this.ctx.host.fscommand(FsCommand.message, openFinished(store.doc.pages.length));
  }
}

export { openFinished };
