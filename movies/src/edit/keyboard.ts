// Keys of the editing surface: each key runs the action that declares it (actions/keyed.ts), the
// same action its button runs.

import { pressed, run } from "./action";
import type { Action, ActionContext, KeyLike } from "./action";
import { keyedActions } from "./actions/keyed";

/** The action whose keys `e` is, if any. */
export function actionOfKey(e: KeyLike): Action<unknown> | undefined {
  return keyedActions.find((a) => a.keys!.chords.some((chord) => pressed(chord, e)));
}

/**
 * Runs the action a key stands for; true when the key is the editor's (the caller then stops the
 * browser's own handling). A shortcut whose action is not possible now still belongs to the
 * editor, unless its action passes it on.
 */
export function handleKey(ctx: ActionContext, e: KeyLike, scale: number): boolean {
  const action = actionOfKey(e);
  if (!action) return false;
  const keys = action.keys!;
  const done = run(ctx, action, keys.arg(e, { scale }));
  return done || !keys.passOn;
}
