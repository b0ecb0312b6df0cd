import { FlvVideo } from "../media/flvVideo";
import { NativeVideo } from "../media/nativeVideo";
import { t } from "../../shared/i18n";
import { picture } from "./picture";
import { fileName, placeholder, type ElementRenderer } from "./parts";

export const drawVideo: ElementRenderer = (e, body, ctx, parts) => {
  const { videos } = parts;
  const url = ctx.url(e.name);
  const still = ctx.url(e.video.picture);
  if (!url || ctx.mode === "still" || (!FlvVideo.supported() && !ctx.nativeVideo)) {
    // Where nothing plays, the video's still picture stands for it.
    if (url && still) {
      body.appendChild(picture(e.video.picture, ctx, parts.track, { w: e.width, h: e.height }, t("视频"), "contain"));
    } else {
      const stand = placeholder(t("视频"), e.name);
      stand.classList.add("k-video-still");
      body.appendChild(stand);
    }
    return;
  }
  const flvOptions = {
    autoplay: e.video.autoplay,
    loop: e.video.loop,
    label: t("视频 {name}", { name: fileName(e.name) }),
    still,
    muted: () => ctx.muted(),
    heldBack: () => ctx.videosHeldBack?.() ?? false,
  };
  const mp4 = ctx.nativeVideo?.(url) ?? null;
  if (mp4) {
    // Where the export could not make an MP4 the FLV is still there: played the FLV way.
    const native: NativeVideo = new NativeVideo(mp4, {
      autoplay: e.video.autoplay,
      loop: e.video.loop,
      label: t("视频 {name}", { name: fileName(e.name) }),
      onFailed: () => {
        const index = videos.indexOf(native);
        if (FlvVideo.supported() && location.protocol !== "file:" && index >= 0) {
          const flv = new FlvVideo(url, flvOptions);
          native.element.replaceWith(flv.element);
          videos[index] = flv;
          if (parts.entered()) flv.enter();
        } else {
          native.element.replaceWith(placeholder(t("视频"), e.name));
        }
      },
    });
    body.appendChild(native.element);
    videos.push(native);
    return;
  }
  // A video is fetched only when its page is being read, so it is no part of the page being
  // drawn: a neighbour spread with a video is drawn as soon as its pictures are.
  const video = new FlvVideo(url, flvOptions);
  body.appendChild(video.element);
  videos.push(video);
};
