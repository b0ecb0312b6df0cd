// What every action of the editor looks like: the toolbar, the panels, the keyboard and the
// maker's own requests all run actions through `run`, so each behaves the same whichever way the
// author reaches it.

import type { FsCommandName } from "@generated/protocol";
import type { EditorStore } from "./store";

export interface KeyLike {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
  altKey: boolean;
}

/** The maker as the actions see it. */
export interface HostLink {
  fscommand(command: FsCommandName, argument: string): void;
}

export interface ActionContext {
  store: EditorStore;
  host: HostLink;
}

export interface Action<A = void> {
  readonly name: string;
  readonly label: string;
  readonly keyTest?: (e: KeyLike) => boolean;
  readonly enabled?: (store: EditorStore) => boolean;
  perform(ctx: ActionContext, arg: A): void;
}

export const ctrl = (e: KeyLike): boolean => e.ctrlKey || e.metaKey;

export function run<A>(ctx: ActionContext, action: Action<A>, arg: A): boolean {
  if (action.enabled && !action.enabled(ctx.store)) return false;
  action.perform(ctx, arg);
  return true;
}
