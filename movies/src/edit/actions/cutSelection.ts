import { ctrl } from '../action';
import type { Action } from '../action';
import { copySelection } from './copySelection';
import { deleteSelection } from './deleteSelection';

export const cutSelection: Action = {
  name: 'cut',
  label: '剪切',
  keyTest: (e) => ctrl(e) && !e.shiftKey && e.key.toLowerCase() === 'x',
  enabled: (s) => s.view.selection.length > 0,
  perform: (ctx) => {
    copySelection.perform(ctx);
    deleteSelection.perform(ctx);
  },
};
