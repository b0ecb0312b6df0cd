// The renderer of each element kind, by the kind's name in the description. A kind that is not
// here is one this version does not know: the page leaves it out.
import { drawButton } from "./button";
import { drawClip } from "./clip";
import { drawPicture } from "./picture";
import { drawSound } from "./sound";
import { drawTemplateElement } from "./template";
import { drawText } from "./text";
import { drawVideo } from "./video";
import type { ElementRenderer } from "./parts";

const renderers: Readonly<Record<string, ElementRenderer>> = {
  picture: drawPicture,
  text: drawText,
  button: drawButton,
  video: drawVideo,
  audio: drawSound,
  flash: drawClip,
  spceffectFlash: drawClip,
  pageTemplet: drawTemplateElement,
};

export function rendererOf(kind: string): ElementRenderer | undefined {
  return Object.hasOwn(renderers, kind) ? renderers[kind] : undefined;
}
