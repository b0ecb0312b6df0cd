// The strip of page thumbnails under the spread, in the order of the maker's page list: cover,
// pages, back cover. Every page has a light shell; only the shells in view are drawn, and a page's
// drawing is renewed a moment after it changes, so a long magazine opens and edits quickly.

import { libraryUrl } from '../../shared/resources';
import { run } from '../action';
import type { ActionContext } from '../action';
import { gotoPage } from '../actions/gotoPage';
import { allRefs, getPage, pageLabel, shownBackground } from '../model';
import type { PageRecord, PageRef } from '../model';
import { h } from './dom';

const THUMB_HEIGHT = 64;

interface Shell {
  ref: PageRef;
  node: HTMLElement;
  canvas: HTMLElement;
  drawn: PageRecord | null;
  visible: boolean;
}

export class Strip {
  readonly root = h('nav', { class: 'strip' });
  private readonly track = h('div', { class: 'strip-track' });
  private shells: Shell[] = [];
  private shape = '';
  private observer: IntersectionObserver;
  private redrawTimer = 0;
  private rebuildTimer = 0;
  private lastCurrent = '';

  constructor(private readonly ctx: ActionContext) {
    this.root.append(this.track);
    this.observer = new IntersectionObserver(
      (entries) => {
        for (const en of entries) {
          const shell = this.shells.find((s) => s.node === en.target);
          if (!shell) continue;
          shell.visible = en.isIntersecting;
          if (shell.visible) this.draw(shell);
        }
      },
      { root: this.root, rootMargin: '0px 200px' },
    );
    this.root.addEventListener('wheel', (e) => {
      if (Math.abs(e.deltaY) > Math.abs(e.deltaX)) {
        this.root.scrollLeft += e.deltaY;
        e.preventDefault();
      }
    }, { passive: false });
  }

  render(docChanged: boolean): void {
    const d = this.ctx.store.doc;
    const refs = allRefs(d);
    const shape = `${d.pageWidth}x${d.pageHeight}|` + refs.map((r) => getPage(d, r)!.key).join(',');
    if (shape !== this.shape) {
      this.shape = shape;
      // A long magazine's strip is laid out after the spread has been drawn, so that the page the
      // author works on comes first.
      clearTimeout(this.rebuildTimer);
      if (refs.length > 40) {
        this.track.replaceChildren();
        this.shells = [];
        requestAnimationFrame(() => {
          this.rebuildTimer = window.setTimeout(() => {
            this.rebuild(allRefs(this.ctx.store.doc));
            this.lastCurrent = '';
            this.render(false);
          }, 0);
        });
      } else {
        this.rebuild(refs);
      }
    } else if (docChanged) {
      clearTimeout(this.redrawTimer);
      this.redrawTimer = window.setTimeout(() => this.redrawChanged(), 250);
    }
    const current = String(this.ctx.store.view.page);
    for (const s of this.shells) s.node.classList.toggle('current', String(s.ref) === current);
    if (current !== this.lastCurrent) {
      this.lastCurrent = current;
      this.shells.find((s) => String(s.ref) === current)?.node.scrollIntoView({ block: 'nearest', inline: 'nearest' });
    }
  }

  private rebuild(refs: PageRef[]): void {
    const d = this.ctx.store.doc;
    this.observer.disconnect();
    const width = Math.round((THUMB_HEIGHT * d.pageWidth) / d.pageHeight);
    this.shells = refs.map((ref) => {
      const canvas = h('div', { class: 'thumb-page' });
      canvas.style.width = `${width}px`;
      canvas.style.height = `${THUMB_HEIGHT}px`;
      const node = h('button', { type: 'button', class: 'thumb', title: pageLabel(ref) }, canvas, h('span', { class: 'thumb-label', text: typeof ref === 'number' ? String(ref + 1) : pageLabel(ref) }));
      // Pages of one spread stand together; a gap separates spreads.
      if (ref === 'coverPage' || ref === 'backCover' || ref % 2 === 0) node.classList.add('spread-start');
      node.addEventListener('click', () => run(this.ctx, gotoPage, ref));
      return { ref, node, canvas, drawn: null, visible: false };
    });
    this.track.replaceChildren(...this.shells.map((s) => s.node));
    for (const s of this.shells) this.observer.observe(s.node);
  }

  private redrawChanged(): void {
    for (const s of this.shells) if (s.visible) this.draw(s);
  }

  private draw(shell: Shell): void {
    const d = this.ctx.store.doc;
    const rec = getPage(d, shell.ref);
    if (!rec || rec === shell.drawn) return;
    shell.drawn = rec;
    const inner = h('div', { class: 'thumb-inner' });
    inner.style.width = `${d.pageWidth}px`;
    inner.style.height = `${d.pageHeight}px`;
    inner.style.transform = `scale(${THUMB_HEIGHT / d.pageHeight})`;
    inner.style.backgroundColor = rec.bgColor || '#fff';
    const bg = shownBackground(d, shell.ref);
    if (bg) inner.style.backgroundImage = `url("${libraryUrl(bg)}")`;
    for (const e of rec.elements) {
      const box = h('div', { class: `tb-el tb-${e.type}` });
      Object.assign(box.style, { left: `${e.x}px`, top: `${e.y}px`, width: `${e.width}px`, height: `${e.height}px`, opacity: String(e.opacity), transform: e.rotation ? `rotate(${e.rotation}deg)` : '' });
      const slotPicture = e.template?.slots.find((sl) => sl.isUse && sl.kind === 1 && sl.picture.picPath)?.picture.picPath ?? '';
      const pic =
        e.type === 'picture' || e.type === 'button'
          ? e.name
          : e.type === 'video'
            ? e.video.picture
            : e.type === 'flash' || e.type === 'spceffectFlash'
              ? e.flash.picture
              : e.type === 'pageTemplet'
                ? slotPicture
                : '';
      if (e.type === 'pageTemplet' && e.template) box.style.backgroundColor = e.template.background;
      if (pic) box.style.backgroundImage = `url("${libraryUrl(pic)}")`;
      if (e.type === 'text') box.style.color = e.text.color;
      inner.append(box);
    }
    shell.canvas.replaceChildren(inner);
  }
}
