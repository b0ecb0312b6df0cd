// Parts of the web player that a cover does not need come as scripts of their own beside
// player.js, asked for by a <script> when first used: a page opened from the disk may load a
// script but no module. Each script sets one global, which the promise resolves to.

const loading = new Map<string, Promise<unknown>>();

export function laterScript<T>(file: string, global: string): Promise<T> {
  let load = loading.get(file);
  if (!load) {
    load = new Promise<unknown>((resolve, reject) => {
      const script = document.createElement("script");
      script.src = file;
      script.onload = () => {
        const value = (window as unknown as Record<string, unknown>)[global];
        if (value === undefined) reject(new Error(`${file} set no ${global}`));
        else resolve(value);
      };
      script.onerror = () => reject(new Error(`${file} could not be loaded`));
      document.head.appendChild(script);
    });
    // A failed load may be tried again (the network may come back).
    load.catch(() => loading.delete(file));
    loading.set(file, load);
  }
  return load as Promise<T>;
}
