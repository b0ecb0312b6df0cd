import { ctrl } from '../action';
import type { Action } from '../action';
import { addCopies } from './paste';

export const duplicate: Action = {
  name: 'duplicate',
  label: '复制一份',
  keyTest: (e) => ctrl(e) && !e.shiftKey && e.key.toLowerCase() === 'd',
  enabled: (s) => s.view.selection.length > 0,
  perform: ({ store }) => addCopies(store, store.selectedElements(), '复制一份'),
};
