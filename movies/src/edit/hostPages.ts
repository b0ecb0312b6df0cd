// The maker's page list (cover, "第 n 页" labels, back cover) kept in step with the pages. The
// maker changes its list itself on "addOne" and "subOne", and rebuilds it with the count that
// "onOpenFileFinish" carries. Any other change of the page count (a page inserted, removed or
// restored by undo in the movie, a removal the author refused) is told with that message, which
// leaves the list's selection on the cover; the page shown is then told with "onPageShown", as is
// any page the author opens in the movie.

import { run } from "./action";
import type { ActionContext } from "./action";
import { gotoPage } from "./actions/gotoPage";
import { removePage } from "./actions/removePage";
import { buildCommandMessage } from "../shared/command";
import { CommandName, FsCommand, Param } from "@generated/protocol";
import { getPage, pageHasContent, pageLabel } from "./model";
import type { PageRef } from "./model";
import type { Questions } from "./questions";
import { t } from "../shared/i18n";

export function openFinished(pageCount: number): string {
  return buildCommandMessage(CommandName.onOpenFileFinish, [{ name: Param.pageCount, value: String(pageCount) }]);
}

export class HostPages {
  /** The number of page labels in the maker's list, as far as its messages and ours tell. */
  count = 0;
  /** The page the maker's list has selected. */
  selected: PageRef = "coverPage";
  /** While the author is asked whether to remove a page, the list waits for the answer. */
  private waiting = false;

  constructor(
    private readonly ctx: ActionContext,
    private readonly questions: Questions,
  ) {
    ctx.store.subscribe(() => this.keepInStep());
  }

  /** The maker's list now has `count` pages with the cover selected (an open, a new magazine). */
  rebuilt(count: number): void {
    this.count = count;
    this.selected = "coverPage";
  }

  /**
   * Tells the maker the page count when its list has another, then the page shown when its list
   * has another one selected ("onPageShown": "coverPage", "backCover" or the page's index), so the
   * list follows a page the author chose in the movie.
   */
  keepInStep(): void {
    if (this.waiting) return;
    const store = this.ctx.store;
    const n = store.doc.pages.length;
    if (n !== this.count) {
      this.rebuilt(n);
      this.ctx.host.fscommand(FsCommand.message, openFinished(n));
    }
    const shown = store.view.page;
    if (shown !== this.selected) {
      this.selected = shown;
      this.ctx.host.fscommand(FsCommand.onPageShown, String(shown));
    }
  }

  /** "addOne": the maker has put one more label at the end of its list and selected it. */
  hostAdded(): void {
    this.count += 1;
    this.selected = this.count - 1;
  }

  /**
   * Removes a numbered page; a page with content only after the author says Yes. With `byHost`
   * ("subOne") the maker has already taken the last label off its list.
   */
  remove(index: number, byHost: boolean): void {
    const store = this.ctx.store;
    const page = index >= 0 ? getPage(store.doc, index) : undefined;
    if (byHost) this.count = Math.max(0, this.count - 1);
    const done = () => {
      // Where the maker's list goes by itself, set first: the removal must not tell it again.
      this.selected = index < store.doc.pages.length - 1 ? index : "backCover";
      run(this.ctx, removePage, index);
    };
    if (!page) {
      this.keepInStep();
      return;
    }
    if (!pageHasContent(page)) {
      done();
      return;
    }
    if (store.view.page !== index) run(this.ctx, gotoPage, index);
    // On "subOne" the maker's list has already taken a label off and moved its selection; the
    // page is still there while the author is asked, and after a No: the list shows it again.
    this.keepInStep();
    this.waiting = true;
    const settle = (yes: boolean) => {
      this.waiting = false;
      if (yes) done();
      this.keepInStep();
    };
    this.questions.ask(
      t("{page}上有内容，确定要删除这一页吗？", { page: pageLabel(index) }),
      () => settle(true),
      () => settle(false),
    );
  }
}
