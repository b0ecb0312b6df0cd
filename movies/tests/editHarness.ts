// A movie without a window: the store, the actions and the protocol, with a recording maker.
import { Imports } from "../src/edit/imports";
import type { Measure } from "../src/edit/imports";
import { Protocol } from "../src/edit/protocol";
import { Questions } from "../src/edit/questions";
import { EditorStore } from "../src/edit/store";
import type { ActionContext } from "../src/edit/action";
import { parseCommandMessage } from "../src/shared/command";

export interface Sent {
  command: string;
  argument: string;
}

export function makeEditor(files: Record<string, string> = {}, measure?: Measure) {
  const sent: Sent[] = [];
  const store = new EditorStore();
  const ctx: ActionContext = { store, host: { fscommand: (command, argument) => void sent.push({ command, argument }) } };
  const questions = new Questions(ctx.host);
  const imports = new Imports(ctx, measure);
  const protocol = new Protocol(ctx, imports, questions, async (path) => {
    if (!(path in files)) throw new Error(`${path}: 404`);
    return files[path]!;
  });
  const set = (name: string, value: string) => protocol.handle(`clsCommunicateToVc.${name}`, value);
  /** The names of the "message" requests sent so far. */
  const messages = () => sent.filter((s) => s.command === "message").map((s) => parseCommandMessage(s.argument));
  return { store, ctx, sent, questions, imports, protocol, set, messages, files };
}

/** The maker's one-parameter answer, built as the maker builds it (values not escaped). */
export function answer(name: string, value: string): string {
  return `<command><name>${name}</name><params><param name="picturePath" value="${value}" /></params></command>`;
}

export function twoParams(name: string, a: [string, string], b: [string, string]): string {
  return `<command><name>${name}</name><params><param name="${a[0]}" value="${a[1]}" /><param name="${b[0]}" value="${b[1]}" /></params></command>`;
}

/** Lets pending promise work (a description being read) finish. */
export const settle = () => new Promise((r) => setTimeout(r, 0));
