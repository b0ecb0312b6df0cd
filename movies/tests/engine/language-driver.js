// Runs inside the player and reports its words as a reader hears and sees them: the page's
// language, the bar's labels, the page field at the cover, and what is said on arriving at the
// first spread of numbered pages.
(async () => {
  const send = (name, value) => window.kovi.fscommand("test:" + name, JSON.stringify(value));
  const frame = () => new Promise((r) => requestAnimationFrame(() => r()));
  window.addEventListener("error", (e) => send("error", `${e.message} ${e.filename}:${e.lineno}`));
  while (!document.documentElement.dataset.drawn) await frame();
  const book = window.koviReader.bookForTests;
  const live = document.querySelector(".k-live");
  const field = document.querySelector(".k-pagefield").value;
  book.turn("next");
  while (book.turning || book.spread !== 1 || !live.textContent) await frame();
  send("words", {
    lang: document.documentElement.lang,
    labels: [...document.querySelectorAll(".k-bar button, .k-bar input")].map((b) => b.getAttribute("aria-label")),
    arrival: live.textContent,
    field,
  });
  if (window.KOVI_SHOT) window.kovi.fscommand("harness:snapshot", window.KOVI_SHOT);
  window.kovi.fscommand("harness:exit", "");
})();
