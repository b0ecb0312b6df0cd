// Small form controls that stay in step with the store: each one reads its value from the state
// when anything changes (unless the author is busy in it) and runs an action when changed.

import { h } from "./dom";

export interface Synced {
  sync(): void;
}

export class Binder {
  private items: Synced[] = [];
  add<T extends Synced>(s: T): T {
    this.items.push(s);
    return s;
  }
  syncAll(): void {
    for (const s of this.items) s.sync();
  }
  reset(): void {
    this.items = [];
  }
}

export function button(
  label: string,
  onClick: () => void,
  opts: { primary?: boolean; title?: string; disabled?: boolean; icon?: string } = {},
): HTMLButtonElement {
  const b = h("button", { class: opts.primary ? "btn primary" : "btn", title: opts.title ?? label, type: "button" });
  if (opts.icon) b.append(h("span", { class: `icon icon-${opts.icon}` }));
  b.append(h("span", { text: label }));
  b.disabled = !!opts.disabled;
  b.addEventListener("click", onClick);
  return b;
}

export function field(label: string, control: HTMLElement, wide = false): HTMLElement {
  return h("label", { class: wide ? "field wide" : "field" }, h("span", { class: "field-label", text: label }), control);
}

export function numberInput(
  binder: Binder,
  read: () => number | null,
  write: (v: number, live: boolean) => void,
  opts: { step?: number; min?: number; max?: number } = {},
): HTMLInputElement {
  const input = h("input", { type: "number", step: String(opts.step ?? 1) });
  if (opts.min !== undefined) input.min = String(opts.min);
  if (opts.max !== undefined) input.max = String(opts.max);
  const commit = () => {
    const v = Number(input.value);
    if (input.value.trim() !== "" && Number.isFinite(v)) write(v, false);
  };
  input.addEventListener("change", commit);
  input.addEventListener("keydown", (e) => {
    e.stopPropagation();
    if (e.key === "Enter") commit();
  });
  binder.add({
    sync: () => {
      if (document.activeElement === input) return;
      const v = read();
      const text = v === null ? "" : String(Math.round(v * 100) / 100);
      if (input.value !== text) input.value = text;
    },
  });
  return input;
}

export function slider(
  binder: Binder,
  read: () => number,
  write: (v: number, live: boolean) => void,
  min: number,
  max: number,
  step: number,
  format: (v: number) => string,
): HTMLElement {
  const input = h("input", { type: "range", min: String(min), max: String(max), step: String(step) });
  const out = h("span", { class: "slider-value" });
  input.addEventListener("input", () => {
    write(Number(input.value), true);
    out.textContent = format(Number(input.value));
  });
  input.addEventListener("change", () => write(Number(input.value), false));
  binder.add({
    sync: () => {
      const v = read();
      if (document.activeElement !== input) input.value = String(v);
      out.textContent = format(v);
    },
  });
  return h("div", { class: "slider" }, input, out);
}

export function select(binder: Binder, options: [string, string][], read: () => string, write: (v: string) => void): HTMLSelectElement {
  const s = h("select", {});
  const known = new Set(options.map(([v]) => v));
  for (const [value, label] of options) s.append(h("option", { value, text: label }));
  s.addEventListener("change", () => write(s.value));
  binder.add({
    sync: () => {
      const v = read();
      if (!known.has(v)) {
        // A value this version does not offer (from another writer) stays visible and selected.
        s.append(h("option", { value: v, text: v }));
        known.add(v);
      }
      if (s.value !== v) s.value = v;
    },
  });
  return s;
}

export function textInput(binder: Binder, read: () => string, write: (v: string) => void, placeholder = ""): HTMLInputElement {
  const input = h("input", { type: "text", placeholder });
  input.addEventListener("change", () => write(input.value));
  input.addEventListener("keydown", (e) => {
    e.stopPropagation();
    if (e.key === "Enter") write(input.value);
  });
  binder.add({
    sync: () => {
      if (document.activeElement === input) return;
      const v = read();
      if (input.value !== v) input.value = v;
    },
  });
  return input;
}

export function toggle(binder: Binder, label: string, read: () => boolean, write: (v: boolean) => void): HTMLElement {
  const input = h("input", { type: "checkbox" });
  input.addEventListener("change", () => write(input.checked));
  binder.add({ sync: () => (input.checked = read()) });
  return h("label", { class: "toggle" }, input, h("span", { text: label }));
}

export function segmented(binder: Binder, options: [string, string, string?][], read: () => string, write: (v: string) => void): HTMLElement {
  const wrap = h("div", { class: "segmented" });
  const buttons = options.map(([value, label, title]) => {
    const b = h("button", { type: "button", class: "seg", title: title ?? label, text: label });
    b.addEventListener("click", () => write(value));
    wrap.append(b);
    return [value, b] as const;
  });
  binder.add({ sync: () => buttons.forEach(([v, b]) => b.classList.toggle("on", v === read())) });
  return wrap;
}

export function section(title: string, ...children: (Node | null | false)[]): HTMLElement {
  return h("section", { class: "panel-section" }, h("h3", { text: title }), ...children);
}
