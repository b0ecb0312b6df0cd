// kovi/flv.js: the FLV rewrite for the web player (see player/media/flvRewrite.ts).
import { flvToMp4 } from "../player/media/flvToMp4";
import { FLV_GLOBAL } from "../player/media/flvRewrite";

(window as unknown as Record<string, unknown>)[FLV_GLOBAL] = flvToMp4;
