// Background music follows the spread being read: the left page's music, or the right page's when
// the left one has none. The same music on the next spread plays on without a break.
import type { LazyMagazine, Page } from "../shared/description";
import type { ReadingSpread, SideSource } from "./spreads";
import { Sound } from "./media/sound";

export function pageOf(m: LazyMagazine, source: SideSource): Page | null {
  if (source.kind === "cover") return m.cover;
  if (source.kind === "back") return m.backCover;
  if (source.kind === "page") return m.page(source.index) ?? null;
  return null;
}

/** The music file of a spread, "" for none. */
export function musicFor(m: LazyMagazine, spread: ReadingSpread): string {
  // Sides are stored left to right.
  for (const side of spread.sides) {
    const music = pageOf(m, side.source)?.musicBg.trim() ?? "";
    if (music) return music;
  }
  return "";
}

export class BackgroundMusic {
  private location = "";
  private sound: Sound | null = null;
  private mutedNow = false;
  /** True when the engine refused to start sound without a gesture of the reader. */
  blocked = false;
  onChange: () => void = () => undefined;

  constructor(private readonly url: (location: string) => string | null) {}

  get muted(): boolean {
    return this.mutedNow;
  }

  /** Plays the music of the spread now being read. */
  follow(location: string): void {
    if (location === this.location) return;
    this.sound?.dispose();
    this.sound = null;
    this.location = location;
    const url = location ? this.url(location) : null;
    if (!url) return;
    this.sound = new Sound(url, true);
    this.sound.muted = this.mutedNow;
    void this.start();
  }

  private async start(): Promise<void> {
    const sound = this.sound;
    if (!sound) return;
    const ok = await sound.play(true);
    if (sound !== this.sound) return;
    this.blocked = !ok && !this.mutedNow;
    this.onChange();
  }

  setMuted(value: boolean): void {
    this.mutedNow = value;
    if (this.sound) {
      this.sound.muted = value;
      // Unmuting is a gesture of the reader: music the engine held back can start now.
      if (!value && !this.sound.playing) void this.start();
    }
    this.onChange();
  }
}
