// The one message a reader sees when the magazine cannot be shown at all, and the notice the
// player's host can lay over a magazine that plays (a damaged one). Both are in the reader's words.
import { htmlLang } from "../shared/i18n";

export function showMessage(parent: HTMLElement, message: string, detail: string): HTMLElement {
  const box = document.createElement("div");
  box.className = "k-message";
  box.lang = htmlLang();
  box.setAttribute("role", "alert");
  const text = document.createElement("p");
  text.className = "k-message-text";
  text.textContent = message;
  box.appendChild(text);
  if (detail) {
    const more = document.createElement("p");
    more.className = "k-message-detail";
    more.textContent = detail;
    box.appendChild(more);
  }
  parent.replaceChildren(box);
  return box;
}

// A short line over the top of the page, which otherwise plays on; a second notice replaces it.
export function showNotice(parent: HTMLElement, message: string): HTMLElement {
  parent.querySelector(":scope > .k-notice")?.remove();
  const box = document.createElement("div");
  box.className = "k-notice";
  box.lang = htmlLang();
  box.setAttribute("role", "alert");
  box.textContent = message;
  parent.appendChild(box);
  return box;
}
