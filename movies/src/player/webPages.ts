// What the web player's pages are drawn with, the same in the page's first script (the cover) and
// in the player.
import { mediaUrl } from "./requests";

/** Where the web player shows one page at a time. */
export const ONE_PAGE_QUERY = "(orientation: portrait), (max-width: 720px)";

/** A file of the site: every location is relative to the page. */
export const webUrl = (location: string): string | null => mediaUrl("resources", location);

/** The export makes an MP4 of every FLV, which the browser plays by itself. */
export const exportedMp4 = (video: string): string | null => (/\.flv$/i.test(video) ? video.replace(/\.flv$/i, ".mp4") : null);
