/*
 * Reads the frame rectangle of a Flash movie without unpacking the whole file.
 * ReadSwfHeaderFromFile loads the first bytes and ReadSwfHeader checks the signature, then takes
 * up to 17 bytes of body, unpacked by Inflate or UnLzma when compressed. BitReader picks the
 * rectangle's fields out of those bytes, and the two size methods turn them into pixels.
 */
#include "Kovithreads/SwfHeader.h"

#include <lzma.h>
#include <zlib.h>

#include <fstream>
#include <vector>

namespace kovi::threads {

namespace {

// The rectangle is at most 5 + 4 * 31 bits, i.e. 17 bytes.
constexpr size_t kMaxRectBytes = 17;

uint32_t LittleEndian32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Reads fields of any bit width, highest bit first, across byte borders. Unsigned does not check
// the end of the data, so the caller must ask Has beforehand.
class BitReader {
 public:
  explicit BitReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}
  bool Has(size_t bits) const { return m_pos + bits <= m_bytes.size() * 8; }
  uint32_t Unsigned(unsigned bits) {
    uint32_t value = 0;
    for (unsigned i = 0; i < bits; ++i, ++m_pos) {
      uint8_t byte = m_bytes[m_pos / 8];
      value = (value << 1) | ((byte >> (7 - m_pos % 8)) & 1u);
    }
    return value;
  }
  int32_t Signed(unsigned bits) {
    // A width of 0 must leave here, since the shift by bits - 1 below would be out of range. As an
    // example of the sign step, the five bits 11110 are 30 and become -2.
    if (bits == 0) return 0;
    uint32_t value = Unsigned(bits);
    // Sign-extend from the top bit of the field.
    if (bits < 32 && (value & (1u << (bits - 1))) != 0) value |= ~((1u << bits) - 1);
    return static_cast<int32_t>(value);
  }

 private:
  std::span<const uint8_t> m_bytes;
  size_t m_pos = 0;
};

std::vector<uint8_t> Inflate(std::span<const uint8_t> in) {
  std::vector<uint8_t> out(kMaxRectBytes);
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return {};
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  int status = Z_OK;
  while (z.avail_out > 0 && status == Z_OK) status = inflate(&z, Z_SYNC_FLUSH);
  // Keeps only what was really unpacked. Input that is cut off or damaged ends the loop with fewer
  // bytes, perhaps none, and the caller judges whether they are enough.
  out.resize(out.size() - z.avail_out);
  inflateEnd(&z);
  return out;
}

// "ZWS": 4 bytes of compressed length, 5 bytes of LZMA properties, then raw LZMA data.
std::vector<uint8_t> UnLzma(std::span<const uint8_t> in) {
  if (in.size() < 9) return {};
  lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
  if (lzma_properties_decode(&filters[0], nullptr, in.data() + 4, 5) != LZMA_OK) return {};
  // Only the first few bytes are wanted, so the smallest window will do; the header's own size
  // could ask for gigabytes.
  static_cast<lzma_options_lzma*>(filters[0].options)->dict_size = LZMA_DICT_SIZE_MIN;
  lzma_stream z = LZMA_STREAM_INIT;
  lzma_ret ready = lzma_raw_decoder(&z, filters);
  // liblzma allocated the options with malloc, as no allocator was given, so they are released
  // with free, whether or not the decoder started.
  free(filters[0].options);
  if (ready != LZMA_OK) return {};
  std::vector<uint8_t> out(kMaxRectBytes);
  z.next_in = in.data() + 9;
  z.avail_in = in.size() - 9;
  z.next_out = out.data();
  z.avail_out = out.size();
  lzma_ret status = LZMA_OK;
  while (z.avail_out > 0 && z.avail_in > 0 && status == LZMA_OK) status = lzma_code(&z, LZMA_RUN);
  out.resize(out.size() - z.avail_out);
  lzma_end(&z);
  return out;
}

int32_t TwipsToPixels(int64_t twips) {
  // Rounded half away from zero; the frame is at most 2^31 twips wide.
  return static_cast<int32_t>(twips >= 0 ? (twips + 10) / 20 : (twips - 10) / 20);
}

}  // namespace

// Widened to 64 bits before subtracting, so no pair of field values can overflow. A width of 11000
// twips gives 550 pixels.
int32_t SwfHeader::WidthPixels() const { return TwipsToPixels(int64_t(xMax) - xMin); }
int32_t SwfHeader::HeightPixels() const { return TwipsToPixels(int64_t(yMax) - yMin); }

std::optional<SwfHeader> ReadSwfHeader(std::span<const uint8_t> bytes) {
  if (bytes.size() < 8) return std::nullopt;
  char c = static_cast<char>(bytes[0]);
  if ((c != 'F' && c != 'C' && c != 'Z') || bytes[1] != 'W' || bytes[2] != 'S') return std::nullopt;

  SwfHeader header;
  header.compression = c;
  header.version = bytes[3];
  header.fileLength = LittleEndian32(bytes.data() + 4);

  std::vector<uint8_t> body;
  std::span<const uint8_t> rest = bytes.subspan(8);
  if (c == 'F') {
    body.assign(rest.begin(), rest.begin() + std::min(rest.size(), kMaxRectBytes));
  } else if (c == 'C') {
    body = Inflate(rest);
  } else {
    body = UnLzma(rest);
  }
  // One byte is enough for the 5-bit read below, so only an empty body has to be turned away here.
  if (body.empty()) return std::nullopt;

  BitReader bits(body);
  unsigned n = bits.Unsigned(5);
  // This one check covers all four reads that follow. With n = 15 the rectangle takes 5 + 60 = 65
  // bits, so 9 bytes are needed.
  if (!bits.Has(size_t(4) * n)) return std::nullopt;
  header.xMin = bits.Signed(n);
  header.xMax = bits.Signed(n);
  header.yMin = bits.Signed(n);
  header.yMax = bits.Signed(n);
  return header;
}

std::optional<SwfHeader> ReadSwfHeaderFromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // Enough compressed input for 17 bytes of output by a wide margin.
  std::vector<uint8_t> start(4096);
  in.read(reinterpret_cast<char*>(start.data()), static_cast<std::streamsize>(start.size()));
  // A file shorter than the buffer is normal; the cut leaves only bytes really read, so the size
  // checks in ReadSwfHeader hold.
  start.resize(static_cast<size_t>(in.gcount()));
  return ReadSwfHeader(start);
}

}  // namespace kovi::threads
