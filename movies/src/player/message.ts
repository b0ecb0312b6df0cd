// The one message a reader sees when the magazine cannot be shown at all.
export function showMessage(parent: HTMLElement, message: string, detail: string): HTMLElement {
  const box = document.createElement("div");
  box.className = "k-message";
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
