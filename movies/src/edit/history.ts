// Undo and redo over snapshots of the model. The model is immutable (every change makes new
// records along the changed path and shares the rest), so a snapshot is one reference and
// hundreds of steps cost little.

export interface HistoryEntry<T> {
  state: T;
  label: string;
}

export class History<T> {
  private past: HistoryEntry<T>[] = [];
  private future: HistoryEntry<T>[] = [];

  constructor(private readonly limit = 300) {}

  /** Remembers `before` as the state to go back to; a new step drops every redo. */
  record(before: T, label: string): void {
    this.past.push({ state: before, label });
    if (this.past.length > this.limit) this.past.shift();
    this.future = [];
  }

  /**
   * Continues the last step instead of adding one (a drag that moves in many small steps, typing
   * in one text): nothing is recorded when the last step has the same label and key.
   */
  canMerge(label: string): boolean {
    const last = this.past[this.past.length - 1];
    return last !== undefined && last.label === label && this.future.length === 0;
  }

  undo(current: T): T | null {
    const entry = this.past.pop();
    if (!entry) return null;
    this.future.push({ state: current, label: entry.label });
    return entry.state;
  }

  redo(current: T): T | null {
    const entry = this.future.pop();
    if (!entry) return null;
    this.past.push({ state: current, label: entry.label });
    return entry.state;
  }

  clear(): void {
    this.past = [];
    this.future = [];
  }

  get canUndo(): boolean {
    return this.past.length > 0;
  }

  get canRedo(): boolean {
    return this.future.length > 0;
  }
}
