// The FLV rewrite (flvToMp4.ts) is the player's largest part and most pages never need it: the
// web player takes it as a script of its own, "kovi/flv.js", asked for by the first FLV video to
// play (the export makes MP4s, so only a video it could not rewrite comes here). The other forms
// carry it in their one document.
import type { flvToMp4 } from "./flvToMp4";
import { laterScript } from "../laterScript";

export type FlvToMp4 = typeof flvToMp4;
/** The global kovi/flv.js sets. */
export const FLV_GLOBAL = "koviFlvToMp4";

export function flvRewrite(): Promise<FlvToMp4> {
  if (KOVI_PLAYER_FORM === "web") {
    return laterScript<FlvToMp4>("kovi/flv.js", FLV_GLOBAL);
  } else {
    return import("./flvToMp4").then((m) => m.flvToMp4);
  }
}
