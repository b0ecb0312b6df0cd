import { ctrl } from '../action';
import type { Action } from '../action';

/** Does again what undo took back (Ctrl+Shift+Z or Ctrl+Y). */
export const redo: Action = {
  name: 'redo',
  label: '重做',
  keyTest: (e) => ctrl(e) && ((e.shiftKey && e.key.toLowerCase() === 'z') || (!e.shiftKey && e.key.toLowerCase() === 'y')),
  enabled: (s) => s.history.canRedo,
  perform: ({ store }) => {
    store.redo();
  },
};
