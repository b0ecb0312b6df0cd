// An FLV file rewritten, without decoding, as one fragmented MP4 the engine plays by itself from a
// blob. Playing through Media Source Extensions takes the engine's other media pipeline, which has
// been seen to block the page's main thread for good now and then as a video starts.
// mpegts.js does the demuxing and makes the MP4 boxes; it gives each track its own init segment
// (as Media Source Extensions wants), so the two are joined here into one movie box.
import FLVDemuxer from "mpegts.js/src/demux/flv-demuxer.js";
import MP4Remuxer from "mpegts.js/src/remux/mp4-remuxer.js";
import { createDefaultConfig } from "mpegts.js/src/config.js";

/** How much of the file the demuxer reads at a time: the fragments of both tracks then alternate. */
const PIECE = 256 * 1024;

interface Box {
  type: string;
  start: number;
  end: number;
}

function boxes(data: Uint8Array, start = 0, end = data.byteLength): Box[] {
  const view = new DataView(data.buffer, data.byteOffset, data.byteLength);
  const found: Box[] = [];
  for (let at = start; at + 8 <= end;) {
    const size = view.getUint32(at);
    const type = String.fromCharCode(data[at + 4], data[at + 5], data[at + 6], data[at + 7]);
    if (size < 8 || at + size > end) throw new Error(`a damaged ${type} box`);
    found.push({ type, start: at, end: at + size });
    at += size;
  }
  return found;
}

function child(data: Uint8Array, parent: Box, type: string): Box {
  const found = boxes(data, parent.start + 8, parent.end).find((b) => b.type === type);
  if (!found) throw new Error(`no ${type} box`);
  return found;
}

function box(type: string, parts: Uint8Array[]): Uint8Array {
  const size = 8 + parts.reduce((sum, p) => sum + p.byteLength, 0);
  const out = new Uint8Array(size);
  new DataView(out.buffer).setUint32(0, size);
  for (let i = 0; i < 4; i++) out[4 + i] = type.charCodeAt(i);
  let at = 8;
  for (const part of parts) {
    out.set(part, at);
    at += part.byteLength;
  }
  return out;
}

const slice = (data: Uint8Array, b: Box) => data.subarray(b.start, b.end);

/** One init segment (ftyp + moov) from the per-track ones: the first track's movie header, then every track. */
function joinInits(inits: Uint8Array[]): Uint8Array {
  if (inits.length === 1) return inits[0];
  const [first] = inits;
  const ftyp = boxes(first).find((b) => b.type === "ftyp");
  const traks: Uint8Array[] = [];
  const trexes: Uint8Array[] = [];
  let mvhd: Uint8Array | null = null;
  for (const init of inits) {
    const moov = boxes(init).find((b) => b.type === "moov");
    if (!moov) throw new Error("no moov box");
    mvhd ??= slice(init, child(init, moov, "mvhd"));
    traks.push(slice(init, child(init, moov, "trak")));
    trexes.push(slice(init, child(init, child(init, moov, "mvex"), "trex")));
  }
  const moov = box("moov", [mvhd as Uint8Array, ...traks, box("mvex", trexes)]);
  return concat([...(ftyp ? [slice(first, ftyp)] : []), moov]);
}

function concat(parts: Uint8Array[]): Uint8Array<ArrayBuffer> {
  const out = new Uint8Array(parts.reduce((sum, p) => sum + p.byteLength, 0));
  let at = 0;
  for (const part of parts) {
    out.set(part, at);
    at += part.byteLength;
  }
  return out;
}

/** Numbers the fragments of all tracks in one sequence, as one file has them. */
function renumber(fragment: Uint8Array, sequence: number): void {
  const moof = boxes(fragment).find((b) => b.type === "moof");
  if (!moof) throw new Error("no moof box");
  const mfhd = child(fragment, moof, "mfhd");
  new DataView(fragment.buffer, fragment.byteOffset).setUint32(mfhd.start + 12, sequence);
}

/** The FLV file's audio and video as a fragmented MP4; throws when it is no FLV or carries a codec MP4 cannot. */
export function flvToMp4(flv: Uint8Array): Uint8Array<ArrayBuffer> {
  const buffer = flv.buffer.slice(flv.byteOffset, flv.byteOffset + flv.byteLength) as ArrayBuffer;
  const probe = FLVDemuxer.probe(buffer);
  if (!probe.match) throw new Error("not an FLV file");
  const config = { ...createDefaultConfig(), isLive: false };
  const demuxer = new FLVDemuxer(probe, config);
  const remuxer = new MP4Remuxer(config);
  // MP3 sound stays in the MP4 file rather than going out as a stream of its own.
  remuxer._mp3UseMpegAudio = false;
  let failure: string | null = null;
  const inits = new Map<string, Uint8Array>();
  const fragments: Uint8Array[] = [];
  demuxer.onError = (_kind: string, message: string) => (failure ??= message);
  demuxer.onMediaInfo = () => undefined;
  demuxer.onMetaDataArrived = () => undefined;
  demuxer.onScriptDataArrived = () => undefined;
  demuxer.onSeiArrived = () => undefined;
  remuxer.bindDataSource(demuxer);
  // A track whose settings change half way keeps its first ones: one file has one movie box.
  remuxer.onInitSegment = (type: string, init: { data: ArrayBuffer }) => {
    if (!inits.has(type)) inits.set(type, new Uint8Array(init.data));
  };
  remuxer.onMediaSegment = (_type: string, segment: { data: ArrayBuffer }) => fragments.push(new Uint8Array(segment.data));

  let pending = new Uint8Array(0);
  let pendingStart = 0;
  for (let at = 0; at < flv.byteLength && failure === null; at += PIECE) {
    const piece = concat([pending, flv.subarray(at, Math.min(at + PIECE, flv.byteLength))]);
    const consumed = demuxer.parseChunks(piece.buffer, pendingStart);
    pending = piece.slice(consumed);
    pendingStart += consumed;
  }
  if (failure === null) remuxer.flushStashedSamples();
  demuxer.destroy();
  remuxer.destroy();
  if (failure !== null) throw new Error(failure);
  if (!inits.size || !fragments.length) throw new Error("the file holds no audio or video");

  const order = ["video", "audio"].filter((type) => inits.has(type));
  fragments.forEach((fragment, i) => renumber(fragment, i + 1));
  return concat([joinInits(order.map((type) => inits.get(type) as Uint8Array)), ...fragments]);
}
