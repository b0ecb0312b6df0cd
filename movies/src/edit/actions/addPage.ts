import type { Action } from '../action';
import { emptyPage } from '../model';

/** Adds an empty page after the last one and shows it, as the maker's page list does. */
export const addPage: Action = {
  name: 'addPage',
  label: '加一页',
  perform: ({ store }) => {
    const doc = { ...store.doc, pages: [...store.doc.pages, emptyPage()] };
    store.commit('加一页', doc, { page: doc.pages.length - 1, selection: [], editingText: null });
  },
};
