// The reader's side panels (contents, thumbnails, search): one open at a time, each with the bar
// button that opens and closes it.
import { toolButton } from "../toolButton";

interface PanelEntry {
  panel: HTMLElement;
  toggle: HTMLButtonElement;
  fill(panel: HTMLElement): void;
}

export class Panels {
  private readonly entries = new Map<string, PanelEntry>();

  constructor(private readonly root: HTMLElement) {}

  /** Adds a closed panel to the reader; returns its toggle for the bar. */
  add(name: string, label: string, iconName: string, fill: (panel: HTMLElement) => void): HTMLButtonElement {
    const panel = document.createElement("section");
    panel.className = `k-panel k-panel-${name}`;
    panel.hidden = true;
    panel.setAttribute("aria-label", label);
    this.root.appendChild(panel);
    const toggle = toolButton(label, iconName, () => (panel.hidden ? this.open(name) : this.close()));
    toggle.setAttribute("aria-expanded", "false");
    this.entries.set(name, { panel, toggle, fill });
    return toggle;
  }

  open(name: string): void {
    this.close();
    const entry = this.entries.get(name);
    if (!entry) return;
    entry.panel.hidden = false;
    entry.toggle.setAttribute("aria-expanded", "true");
    entry.fill(entry.panel);
  }

  /** Closes every panel; true when one was open. The focus goes back to the toggle of the one left. */
  close(): boolean {
    let closed = false;
    for (const { panel, toggle } of this.entries.values()) {
      if (!panel.hidden) {
        closed = true;
        if (panel.contains(document.activeElement)) toggle.focus();
      }
      panel.hidden = true;
      toggle.setAttribute("aria-expanded", "false");
    }
    return closed;
  }

  isOpen(name: string): boolean {
    const entry = this.entries.get(name);
    return !!entry && !entry.panel.hidden;
  }
}
