// What mpegts.js reads of the page at load time, for tests that run it under Node: the web
// engine's own user agent string.
(globalThis as { self?: unknown }).self = {
  navigator: {
    userAgent: "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Safari/605.1.15",
  },
};
