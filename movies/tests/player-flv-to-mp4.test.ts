import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import "./webEngineGlobals";
import { flvToMp4 } from "../src/player/media/flvToMp4";

// FLV files made by ffmpeg, rewritten, and read back by ffprobe: the MP4 must carry every frame
// and every second of each track the FLV had.
const work = mkdtempSync(path.join(tmpdir(), "kovi-flv-"));
test.after(() => rmSync(work, { recursive: true, force: true }));

function flv(name: string, audio: string[] | null): string {
  const file = path.join(work, `${name}.flv`);
  const input = ["-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=3"];
  const sound = audio ? ["-f", "lavfi", "-i", "sine=frequency=440:duration=3", ...audio] : ["-an"];
  execFileSync("ffmpeg", ["-loglevel", "error", "-y", ...input, ...sound, "-c:v", "libx264", "-g", "25", "-pix_fmt", "yuv420p", "-f", "flv", file]);
  return file;
}

interface Stream {
  codec_name: string;
  nb_read_frames?: string;
  duration?: string;
}

function streams(file: string): Stream[] {
  const out = execFileSync("ffprobe", ["-v", "error", "-count_frames", "-show_entries", "stream=codec_name,nb_read_frames,duration", "-of", "json", file]);
  return (JSON.parse(out.toString()) as { streams: Stream[] }).streams;
}

test("an FLV file becomes one MP4 with the same frames and length in every track", () => {
  const cases: Array<[string, string[] | null, string[]]> = [
    ["aac", ["-c:a", "aac"], ["h264", "aac"]],
    ["mp3", ["-c:a", "libmp3lame", "-ar", "44100"], ["h264", "mp3"]],
    ["silent", null, ["h264"]],
  ];
  for (const [name, audio, codecs] of cases) {
    const source = flv(name, audio);
    const target = path.join(work, `${name}.mp4`);
    writeFileSync(target, flvToMp4(readFileSync(source)));
    const before = streams(source);
    const after = streams(target);
    assert.deepEqual(
      after.map((s) => s.codec_name),
      codecs,
      name,
    );
    for (const codec of codecs) {
      const was = before.find((s) => s.codec_name === codec) as Stream;
      const now = after.find((s) => s.codec_name === codec) as Stream;
      // A sound frame or two of the encoder's start may go; pictures all stay.
      const slack = codec === "h264" ? 0 : 2;
      assert.ok(
        Math.abs(Number(now.nb_read_frames) - Number(was.nb_read_frames)) <= slack,
        `${name} ${codec}: ${now.nb_read_frames} frames of ${was.nb_read_frames}`,
      );
      assert.ok(Math.abs(Number(now.duration) - 3) < 0.15, `${name} ${codec}: lasts ${now.duration} s`);
    }
  }
});

test("what is no FLV, or an FLV cut inside its first frame, is refused with a reason", () => {
  const whole = readFileSync(flv("cut", ["-c:a", "aac"]));
  const cases: Array<[string, Uint8Array, RegExp]> = [
    ["a picture", Buffer.from("\x89PNG\r\n\x1a\n0000000000000000"), /not an FLV file/],
    ["nothing", new Uint8Array(0), /not an FLV file/],
    ["the header alone", whole.subarray(0, 13), /no audio or video/],
  ];
  for (const [name, bytes, reason] of cases) assert.throws(() => flvToMp4(bytes), reason, name);
});
