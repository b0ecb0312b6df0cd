// Runs inside the movie under test and tells the test what a reader would see: which spread is
// open, whether the video plays or gave up, where the buttons are, and any message shown instead of pages.
(async () => {
  const send = (name, value) => window.kovi.fscommand("test:" + name, typeof value === "string" ? value : JSON.stringify(value));
  const frame = () => new Promise((r) => requestAnimationFrame(() => r()));
  window.addEventListener("error", (e) => send("error", `${e.message} ${e.filename}:${e.lineno}`));
  window.addEventListener("unhandledrejection", (e) => send("error", String((e.reason && e.reason.stack) || e.reason)));
  // Warnings (a video's failed attempt says why) land among the events a failing test shows.
  const warn = console.warn;
  console.warn = (...parts) => {
    send("warn", parts.map(String).join(" "));
    warn.apply(console, parts);
  };
  // Says so when the view stops drawing frames while its scripts still run (a test that then waits
  // in vain shows which of the two stopped).
  let frames = 0;
  const count = () => {
    frames++;
    requestAnimationFrame(count);
  };
  requestAnimationFrame(count);
  let framesSeen = 0;
  setInterval(() => {
    if (frames === framesSeen) send("no-frames", "scripts run, but no frame was drawn for 5 s");
    framesSeen = frames;
  }, 5000);
  while (!document.documentElement.dataset.drawn) await frame();
  const message = document.querySelector(".k-message-text");
  if (message) return send("message", message.textContent);
  if (!window.koviReader) return send("single", document.querySelector(".k-single") ? "1" : "0");
  const book = window.koviReader.bookForTests;
  let spread = -1;
  let playing = false;
  let shownFailure = null; // the attempt after which the shown message came
  let flipState = null;
  // Where the pointer last moved, reported after the page layer's state of the same frame: what a
  // move did to the layer is on record once its position arrives.
  let pointer = null;
  let pointerSent = null;
  window.addEventListener("mousemove", (e) => (pointer = [e.clientX, e.clientY]), true);
  for (;;) {
    if (book.spread !== spread && !book.turning) {
      spread = book.spread;
      const buttons = [...document.querySelectorAll(".k-shell:not([aria-hidden='true']) .k-button")].map((b) => {
        const r = b.getBoundingClientRect();
        return { label: b.getAttribute("aria-label"), x: Math.round(r.left + r.width / 2), y: Math.round(r.top + r.height / 2) };
      });
      const field = document.querySelector(".k-pagefield").getBoundingClientRect();
      send("spread", {
        spread,
        label: document.querySelector(".k-pagefield").value,
        filled: book.filledSpreads,
        buttons,
        videos: [...document.querySelectorAll(".k-shell:not([aria-hidden='true']) video")].map((v) => {
          const r = v.getBoundingClientRect();
          return { x: Math.round(r.left + r.width / 2), y: Math.round(r.top + r.height / 2) };
        }),
        field: { x: Math.round(field.left + field.width / 2), y: Math.round(field.top + field.height / 2) },
        openPanels: document.querySelectorAll(".k-panel:not([hidden])").length,
        book: (() => {
          const r = book.bounds();
          return r && { left: Math.round(r.left), top: Math.round(r.top), right: Math.round(r.right), bottom: Math.round(r.bottom) };
        })(),
      });
      playing = false;
    }
    const state = book.flip && book.flip.getState();
    if (state !== flipState) {
      flipState = state;
      send("flip", state);
    }
    if (pointer !== pointerSent) {
      pointerSent = pointer;
      send("pointer", pointer);
    }
    // A video that gave up: its message, whether its still picture is drawn, where its play control is.
    const panel = document.querySelector(".k-shell:not([aria-hidden='true']) .k-video-failed:not([hidden])");
    const failedAfter = panel && panel.parentElement.dataset.attempt;
    if (failedAfter !== shownFailure) {
      shownFailure = failedAfter;
      if (panel) {
        const still = panel.parentElement.querySelector(".k-video-picture");
        const r = panel.querySelector(".k-video-retry").getBoundingClientRect();
        send("video-failed", {
          attempts: Number(failedAfter),
          message: panel.querySelector(".k-video-message").textContent,
          still: !!still && still.complete && still.naturalWidth > 0 && getComputedStyle(still).visibility === "visible",
          videos: panel.parentElement.querySelectorAll("video").length,
          retry: { x: Math.round(r.left + r.width / 2), y: Math.round(r.top + r.height / 2) },
        });
      }
    }
    const video = document.querySelector(".k-shell:not([aria-hidden='true']) video");
    if (video && !playing && performance.now() - (window.__lastVideoNote || 0) > 4000) {
      window.__lastVideoNote = performance.now();
      const b = video.buffered;
      send("video-state", {
        paused: video.paused,
        time: video.currentTime,
        ready: video.readyState,
        net: video.networkState,
        error: video.error && video.error.message,
        buffered: b.length ? [b.start(0), b.end(b.length - 1)] : [],
      });
    }
    if (video && !playing && video.currentTime > 0.2 && !video.paused) {
      playing = true;
      send("video", { time: video.currentTime });
    }
    await frame();
  }
})();
