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

/**
 * One way of pressing a key: any of `keys` (KeyboardEvent.key; a letter in either case) with Ctrl
 * (or Command), Shift and Alt held or not as given. A modifier left out may be either.
 */
export interface KeyChord {
  readonly keys: readonly string[];
  readonly ctrl?: boolean;
  readonly shift?: boolean;
  readonly alt?: boolean;
}

/** What the editor knows of the view when a key is pressed. */
export interface KeyView {
  /** The scale the page is shown at now. */
  scale: number;
}

/** The keys that run an action, and the argument a key hands it. */
export interface KeyBinding<A> {
  readonly chords: readonly KeyChord[];
  arg(e: KeyLike, view: KeyView): A;
  /** A key whose action is not possible now goes on to the browser (arrows scroll) rather than
   * being kept by the editor. */
  readonly passOn?: boolean;
}

export interface Action<A = void> {
  readonly name: string;
  readonly label: string;
  /** The shortcut; the toolbar shows its first chord, the keyboard answers them all. */
  readonly keys?: KeyBinding<A>;
  readonly enabled?: (store: EditorStore) => boolean;
  perform(ctx: ActionContext, arg: A): void;
}

/** The keys of an action that takes no argument. */
export const keys = (...chords: KeyChord[]): KeyBinding<void> => ({ chords, arg: () => undefined });

export function pressed(chord: KeyChord, e: KeyLike): boolean {
  if (chord.ctrl !== undefined && chord.ctrl !== (e.ctrlKey || e.metaKey)) return false;
  if (chord.shift !== undefined && chord.shift !== e.shiftKey) return false;
  if (chord.alt !== undefined && chord.alt !== e.altKey) return false;
  const key = e.key.toLowerCase();
  return chord.keys.some((k) => k.toLowerCase() === key);
}

/** The chord as the author reads it: "Ctrl+Shift+Z". */
export function chordText(chord: KeyChord): string {
  const key = chord.keys[0] ?? "";
  return `${chord.ctrl ? "Ctrl+" : ""}${chord.shift ? "Shift+" : ""}${chord.alt ? "Alt+" : ""}${key.length === 1 ? key.toUpperCase() : key}`;
}

export function run<A>(ctx: ActionContext, action: Action<A>, arg: A): boolean {
  if (action.enabled && !action.enabled(ctx.store)) return false;
  action.perform(ctx, arg);
  return true;
}
