import type { Action } from '../action';

/**
 * Removes a numbered page. Afterwards the page at the same place is shown, or the back cover when
 * the last page went, which is where the maker's page list puts its selection.
 */
export const removePage: Action<number> = {
  name: 'removePage',
  label: '减一页',
  perform: ({ store }, index) => {
    if (index < 0 || index >= store.doc.pages.length) return;
    const pages = store.doc.pages.filter((_, i) => i !== index);
    const page = index < pages.length ? index : 'backCover';
    store.commit('减一页', { ...store.doc, pages }, { page, selection: [], editingText: null });
  },
};
