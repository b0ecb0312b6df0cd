// The movie's end of the bridge to its host. The host defines window.kovi.fscommand before any
// page script runs and calls window.kovi.setVariable(name, value) with two strings; this module
// defines setVariable, hands each variable to the movie's listeners in the order set, and sends
// FSCommands. Without a host (a plain browser, a test) the commands are recorded and logged.

export type VariableListener = (value: string, name: string) => void;

export interface FsCommandCall {
  command: string;
  argument: string;
}

interface KoviGlobal {
  fscommand?: (command: string, argument: string) => void;
  setVariable?: (name: string, value: string) => void;
}

export class Bridge {
  private readonly listeners = new Map<string, Set<VariableListener>>();
  private readonly anyListeners = new Set<VariableListener>();
  private readonly values = new Map<string, string>();
  /** FSCommands raised while no host was there to take them, oldest first. */
  readonly unsent: FsCommandCall[] = [];
  /** Where failures of the movie's own listeners and host-less commands are reported. */
  log: (message: string) => void = (m) => console.warn(m);

  constructor(private readonly kovi: KoviGlobal) {
    kovi.setVariable = (name: string, value: string) => this.deliver(String(name), String(value));
  }

  /** True when a host took over window.kovi.fscommand. */
  get hosted(): boolean {
    return typeof this.kovi.fscommand === "function";
  }

  /** Raises an FSCommand; never throws, never waits for an answer. */
  fscommand(command: string, argument = ""): void {
    const send = this.kovi.fscommand;
    if (typeof send !== "function") {
      this.unsent.push({ command, argument });
      this.log(`fscommand without a host: ${command} (${argument.length} characters)`);
      return;
    }
    try {
      send.call(this.kovi, command, argument);
    } catch (e) {
      this.log(`fscommand ${command} failed: ${e instanceof Error ? e.message : String(e)}`);
    }
  }

  /** Calls the listener for every later value of the variable; returns a function that stops it. */
  on(name: string, listener: VariableListener): () => void {
    let set = this.listeners.get(name);
    if (!set) this.listeners.set(name, (set = new Set()));
    set.add(listener);
    return () => set!.delete(listener);
  }

  /** Calls the listener for every variable the host sets. */
  onAny(listener: VariableListener): () => void {
    this.anyListeners.add(listener);
    return () => this.anyListeners.delete(listener);
  }

  /** The last value the host set for the variable, if any. */
  latest(name: string): string | undefined {
    return this.values.get(name);
  }

  /** What the host's setVariable does; also the way tests play the host. */
  deliver(name: string, value: string): void {
    this.values.set(name, value);
    const targets = [...(this.listeners.get(name) ?? []), ...this.anyListeners];
    for (const listener of targets) {
      try {
        listener(value, name);
      } catch (e) {
        this.log(`listener of ${name} failed: ${e instanceof Error ? (e.stack ?? e.message) : String(e)}`);
      }
    }
  }
}

let installed: Bridge | null = null;

/** The one bridge of the page, made at the first call on window.kovi (created when missing). */
export function bridge(scope: { kovi?: KoviGlobal } = globalThis as { kovi?: KoviGlobal }): Bridge {
  if (scope === globalThis && installed) return installed;
  const kovi = (scope.kovi = scope.kovi ?? {});
  const made = new Bridge(kovi);
  if (scope === globalThis) installed = made;
  return made;
}

/** Names of the variables the maker sets in its movies. */
export { Variables } from "@generated/protocol";
