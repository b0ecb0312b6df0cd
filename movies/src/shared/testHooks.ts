// For tests only: the names a movie puts on `window` so that checks, benchmarks and tools driving
// it in the real engine can look inside. Nothing in the movies reads them back; every such name is
// set here and nowhere else.

type Hooks = {
  /** The player: its open book (spread, views, visible shells). */
  koviReader?: { readonly bookForTests: unknown };
  /** The editing movie: its store, protocol, stage, unsaved-changes keeper and a round trip. */
  koviEditor?: unknown;
  /** The page-template editor: its session. */
  koviTempletSession?: unknown;
};

const hooks = globalThis as Hooks;

export function exposeReaderForTests(book: unknown): void {
  hooks.koviReader = { bookForTests: book };
}

export function exposeEditorForTests(editor: unknown): void {
  hooks.koviEditor = editor;
}

export function exposeTempletSessionForTests(session: unknown): void {
  hooks.koviTempletSession = session;
}
