// How the web player opens an address a button names (the action checked it is a web or mail
// address): a web address in a new tab that gets no hold on the magazine's window (noopener, no
// referrer), a mail address by the browser's handler for it, the magazine staying where it is.

/** The parts of window the opening needs (a fake in tests). */
export interface OpeningWindow {
  open(url: string, target: string, features: string): unknown;
  location: { assign(url: string): void };
}

export function openFromWebPage(address: string, win: OpeningWindow): void {
  if (/^mailto:/i.test(address)) win.location.assign(address);
  else win.open(address, "_blank", "noopener,noreferrer");
}
