// Where a restarted player opens. The player says which spread it shows each time it arrives at
// one (FSCommand "koviSpread" with the reading index); a host that has to restart a frozen view
// loads the movie again with "#spread=N" and the reader comes back where they were.
import { PlayerCommand } from "@generated/protocol";

export const SPREAD_COMMAND = PlayerCommand.koviSpread;

/** The spread named by a document address's fragment ("#spread=3"), or undefined. */
export function spreadFromFragment(fragment: string): number | undefined {
  const match = /^#?spread=(\d{1,6})$/.exec(fragment);
  return match ? Number(match[1]) : undefined;
}
