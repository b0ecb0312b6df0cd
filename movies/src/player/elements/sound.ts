import { Sound } from "../media/sound";
import { t } from "../../shared/i18n";
import { fileName, placeholder, type ElementRenderer } from "./parts";

// A sound plays from the page's one mute control; its own button, where it shows one, starts and
// stops it.
export const drawSound: ElementRenderer = (e, body, ctx, parts) => {
  const url = ctx.url(e.name);
  if (!url) {
    if (e.audio.showControl) body.appendChild(placeholder(t("声音"), e.name));
    return;
  }
  const sound = new Sound(url, e.audio.loop);
  parts.sounds.push(sound);
  if (e.audio.autoplay) parts.autoplaySounds.push(sound);
  if (!e.audio.showControl) return;
  const button = document.createElement("button");
  button.type = "button";
  button.className = "k-sound";
  button.setAttribute("aria-label", t("播放声音 {name}", { name: fileName(e.name) }));
  button.setAttribute("aria-pressed", "false");
  const update = () => {
    button.setAttribute("aria-pressed", String(sound.playing));
    button.classList.toggle("k-on", sound.playing);
  };
  sound.element.addEventListener("play", update);
  sound.element.addEventListener("pause", update);
  button.addEventListener("click", () => {
    if (sound.playing) sound.pause();
    else {
      sound.muted = ctx.muted();
      void sound.play();
    }
  });
  if (ctx.mode === "still") button.tabIndex = -1;
  body.appendChild(button);
};
