// The parts of StPageFlip the player uses (the package ships no type declarations).
declare module "page-flip" {
  export interface LayerPage {
    getElement(): HTMLElement;
  }
  export interface PageFlipEvent {
    data: number | string;
  }
  export class PageFlip {
    constructor(block: HTMLElement, settings: Record<string, unknown>);
    loadFromHTML(items: HTMLElement[]): void;
    updateFromHtml(items: HTMLElement[]): void;
    turnToPage(page: number): void;
    flipNext(corner?: "top" | "bottom"): void;
    flipPrev(corner?: "top" | "bottom"): void;
    getCurrentPageIndex(): number;
    getPageCount(): number;
    getState(): string;
    getFlipController(): { showCorner(globalPos: { x: number; y: number }): void };
    /** Also carries the renderer's own shadow drawing, which the player replaces (foldShadow.ts). */
    getRender(): { finishAnimation(): void; getRect(): { left: number; width: number } };
    /** Directions: 0 forward, 1 back. The flipping page throws where there is none that way. */
    getPageCollection(): {
      getFlippingPage(direction: 0 | 1): LayerPage;
      nextBy(page: LayerPage): LayerPage | null;
      prevBy(page: LayerPage): LayerPage | null;
    };
    on(event: string, callback: (e: PageFlipEvent) => void): PageFlip;
    destroy(): void;
  }
}
