// What the web player and its service worker say to each other, and the export's list of files.

/** The page asks the worker to keep every file of the list ({type, files}). */
export const KEEP_MESSAGE = "kovi:keep";
/** The worker tells how far it got ({type, done, total, failed, finished}). */
export const KEPT_MESSAGE = "kovi:kept";
/** Every file of the exported site, as a JSON list of addresses relative to the page. */
export const SITE_FILES = "kovi/files.json";
/** The worker's script, beside index.html so that it reaches the whole site. */
export const WORKER_SCRIPT = "sw.js";
/** The web manifest the export writes. */
export const MANIFEST = "manifest.webmanifest";
