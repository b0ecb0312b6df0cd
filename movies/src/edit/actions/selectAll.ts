import { ctrl } from '../action';
import type { Action } from '../action';

export const selectAll: Action = {
  name: 'selectAll',
  label: '全选',
  keyTest: (e) => ctrl(e) && e.key.toLowerCase() === 'a',
  perform: ({ store }) => store.setView({ selection: store.currentPage().elements.map((e) => e.key) }),
};
