// Questions the movie asks the author through the maker (onMessageDecide). The maker answers
// only Yes (a variable set later); No is silence. So a question stays open until "yes" arrives,
// and is taken as No as soon as the author does anything else in the movie or another request of
// the maker arrives. A late "yes" for a question already taken as No is ignored.

import { FsCommand } from "@generated/protocol";
import type { HostLink } from "./action";

interface Open {
  onYes: () => void;
  onNo: () => void;
}

export class Questions {
  private open: Open | null = null;

  constructor(private readonly host: HostLink) {}

  ask(question: string, onYes: () => void, onNo: () => void = () => {}): void {
    this.settleAsNo();
    this.open = { onYes, onNo };
    this.host.fscommand(FsCommand.onMessageDecide, question);
  }

  tip(text: string): void {
    this.host.fscommand(FsCommand.onMessageTip, text);
  }

  get pending(): boolean {
    return this.open !== null;
  }

  /** "MessageDecideReturn" = "yes". */
  yes(): void {
    const q = this.open;
    this.open = null;
    q?.onYes();
  }

  /** Anything else happened: the author closed the question with No. */
  settleAsNo(): void {
    const q = this.open;
    this.open = null;
    q?.onNo();
  }
}
