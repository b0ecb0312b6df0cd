import { ctrl } from '../action';
import type { Action } from '../action';

/** Keeps the selected elements for a later paste (also to another page). */
export const copySelection: Action = {
  name: 'copy',
  label: '复制',
  keyTest: (e) => ctrl(e) && !e.shiftKey && e.key.toLowerCase() === 'c',
  enabled: (s) => s.view.selection.length > 0,
  perform: ({ store }) => {
    store.clipboard = store.selectedElements();
  },
};
