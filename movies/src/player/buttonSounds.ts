// The sounds page buttons play: each audio element's sound made on the first press and kept.
import type { LazyMagazine, Page, PageElement } from "../shared/description";
import type { Book } from "./book";
import type { BackgroundMusic } from "./music";
import { Sound } from "./media/sound";
import type { ReadingSpread } from "./spreads";

export class ButtonSounds {
  private readonly sounds = new Map<string, Sound>();

  constructor(
    private readonly magazine: LazyMagazine,
    private readonly spreads: ReadingSpread[],
    private readonly book: Book,
    private readonly music: BackgroundMusic,
    private readonly url: (location: string) => string | null,
  ) {}

  /** Plays the sound of the audio element with this id, from the start, wherever its page is. */
  async play(id: string): Promise<void> {
    if (!id) return;
    let sound = this.sounds.get(id);
    if (!sound) {
      const find = (pages: Iterable<Page>): PageElement | undefined => {
        for (const page of pages) {
          const element = page.elements.find((e) => e.type === "audio" && e.id === id);
          if (element) return element;
        }
        return undefined;
      };
      let element = find(this.pagesNear());
      if (!element) {
        // The pages far away are read only when it is not near, once they all can be.
        await this.magazine.allPages?.().catch(() => false);
        element = find(this.allPages());
      }
      const url = element ? this.url(element.name) : null;
      if (!url) return;
      sound = new Sound(url, false);
      this.sounds.set(id, sound);
    }
    sound.muted = this.music.muted;
    await sound.play(true);
  }

  setMuted(muted: boolean): void {
    for (const s of this.sounds.values()) s.muted = muted;
  }

  // The covers and the pages being shown: a sound a button plays is usually on its own spread.
  private *pagesNear(): Generator<Page> {
    const { cover, backCover } = this.magazine;
    if (cover) yield cover;
    if (backCover) yield backCover;
    const near = this.book.filledSpreads.flatMap((i) => this.spreads[i].sides.map((s) => s.source));
    for (const source of near) if (source.kind === "page") yield this.magazine.page(source.index)!;
  }

  private *allPages(): Generator<Page> {
    for (let i = 0; i < this.magazine.pageCount; i++) yield this.magazine.page(i)!;
  }
}
