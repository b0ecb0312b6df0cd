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
    /** A finger or the mouse pressed, moved and let go, in the layer block's coordinates. */
    startUserTouch(pos: { x: number; y: number }): void;
    userMove(pos: { x: number; y: number }, isTouch: boolean): void;
    userStop(pos: { x: number; y: number }, isSwipe?: boolean): void;
    getFlipController(): { showCorner(globalPos: { x: number; y: number }): void };
    /** Also carries the renderer's own shadow drawing, which the player replaces (foldShadow.ts). */
    getRender(): { finishAnimation(): void; getRect(): { left: number; width: number; pageWidth: number } };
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

// The demuxer and remuxer inside mpegts.js, used without its player (flvToMp4.ts); the package
// declares types for its player only.
declare module "mpegts.js/src/demux/flv-demuxer.js" {
  export interface Probe {
    match: boolean;
    needMoreData?: boolean;
  }
  export default class FLVDemuxer {
    static probe(buffer: ArrayBuffer): Probe;
    constructor(probe: Probe, config: Record<string, unknown>);
    onError: (kind: string, message: string) => void;
    onMediaInfo: () => void;
    onMetaDataArrived: () => void;
    onScriptDataArrived: () => void;
    onSeiArrived: () => void;
    parseChunks(chunk: ArrayBuffer, byteStart: number): number;
    destroy(): void;
  }
}
declare module "mpegts.js/src/remux/mp4-remuxer.js" {
  export default class MP4Remuxer {
    constructor(config: Record<string, unknown>);
    _mp3UseMpegAudio: boolean;
    bindDataSource(demuxer: unknown): MP4Remuxer;
    onInitSegment: (type: string, init: { data: ArrayBuffer }) => void;
    onMediaSegment: (type: string, segment: { data: ArrayBuffer }) => void;
    flushStashedSamples(): void;
    destroy(): void;
  }
}
declare module "mpegts.js/src/config.js" {
  export function createDefaultConfig(): Record<string, unknown>;
}
