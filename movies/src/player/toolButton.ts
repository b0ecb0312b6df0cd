// The reader's tool buttons: an icon with its words for screen readers and as a tip.
const ICONS: Record<string, string> = {
  contents: '<path d="M4 6h16M4 12h16M4 18h10"/>',
  thumbs: '<rect x="3" y="5" width="7" height="14" rx="1"/><rect x="14" y="5" width="7" height="14" rx="1"/>',
  first: '<path d="M6 5v14M18 6l-8 6 8 6z"/>',
  prev: '<path d="M16 5l-8 7 8 7"/>',
  next: '<path d="M8 5l8 7-8 7"/>',
  last: '<path d="M18 5v14M6 6l8 6-8 6z"/>',
  search: '<circle cx="10.5" cy="10.5" r="6"/><path d="M15 15l5 5"/>',
  zoomIn: '<circle cx="10.5" cy="10.5" r="6"/><path d="M15 15l5 5M8 10.5h5M10.5 8v5"/>',
  zoomOut: '<circle cx="10.5" cy="10.5" r="6"/><path d="M15 15l5 5M8 10.5h5"/>',
  sound: '<path d="M4 9v6h4l5 4V5L8 9z"/><path d="M16 8.5a5 5 0 0 1 0 7M18.5 6a8.5 8.5 0 0 1 0 12"/>',
  muted: '<path d="M4 9v6h4l5 4V5L8 9z"/><path d="M16 9l5 6M21 9l-5 6"/>',
  full: '<path d="M4 9V4h5M20 9V4h-5M4 15v5h5M20 15v5h-5"/>',
  offline: '<path d="M12 4v11M7.5 10.5L12 15l4.5-4.5M5 19h14"/>',
  share: '<circle cx="6" cy="12" r="2.5"/><circle cx="18" cy="6" r="2.5"/><circle cx="18" cy="18" r="2.5"/><path d="M8.2 10.8l7.6-3.6M8.2 13.2l7.6 3.6"/>',
};

export function icon(name: string): string {
  return `<svg viewBox="0 0 24 24" aria-hidden="true" focusable="false">${ICONS[name]}</svg>`;
}

export function toolButton(label: string, iconName: string, onClick: () => void, className = ""): HTMLButtonElement {
  const b = document.createElement("button");
  b.type = "button";
  b.className = `k-tool ${className}`.trim();
  b.setAttribute("aria-label", label);
  b.title = label;
  b.innerHTML = icon(iconName);
  b.addEventListener("click", onClick);
  return b;
}
