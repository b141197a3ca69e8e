// JPEG decoding with libjpeg. Its errors, and its warnings of damaged data, end in a longjmp back
// to the setjmp of the call that ran into them; each setjmp below is in a function that holds
// nothing with a destructor, and every C++ object is made between those calls.
#include "image/jpeg_decode.h"

#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "image/image_limits.h"

namespace gfx {
namespace {

// A progressive file of more scans than this is refused: each scan is a pass over the whole
// picture, so a small file of many empty scans could otherwise take minutes.
constexpr int kMaxScans = 500;
// Memory libjpeg may take for its own buffers (a progressive file keeps every coefficient of the
// picture, 6 bytes a texel at most for the largest accepted one).
constexpr long kMaxDecoderMemory = 160L << 20;

struct JpegSession {
  jpeg_error_mgr errors{};
  jpeg_progress_mgr progress{};
  std::jmp_buf jump{};
  char message[JMSG_LENGTH_MAX] = "";
};

JpegSession* SessionOf(j_common_ptr cinfo) { return reinterpret_cast<JpegSession*>(cinfo->err); }

[[noreturn]] void OnError(j_common_ptr cinfo) {
  JpegSession* session = SessionOf(cinfo);
  cinfo->err->format_message(cinfo, session->message);
  std::longjmp(session->jump, 1);
}

// Level -1 is a warning of damaged or missing data (libjpeg fills in what it lacks and goes on):
// an error here. Higher levels are trace messages.
void OnMessage(j_common_ptr cinfo, int level) {
  if (level < 0) OnError(cinfo);
}

void OnProgress(j_common_ptr cinfo) {
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->progressive_mode && d->input_scan_number > kMaxScans) {
    JpegSession* session = SessionOf(cinfo);
    std::snprintf(session->message, sizeof session->message, "more than %d scans", kMaxScans);
    std::longjmp(session->jump, 1);
  }
}

// The layout libjpeg is asked for: 4 bytes a texel, R, G, B and a fourth byte (0xFF), or C, M,
// Y, K for CMYK files, turned into RGB afterwards.
bool ReadHeader(jpeg_decompress_struct* cinfo, const unsigned char* bytes, std::size_t size, bool* cmyk,
                bool* inverted) {
  JpegSession* session = SessionOf(reinterpret_cast<j_common_ptr>(cinfo));
  if (setjmp(session->jump)) return false;
  jpeg_mem_src(cinfo, bytes, static_cast<unsigned long>(size));
  jpeg_read_header(cinfo, TRUE);
  *cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
  *inverted = cinfo->saw_Adobe_marker;
  cinfo->out_color_space = *cmyk ? JCS_CMYK : JCS_EXT_RGBX;
  return true;
}

bool ReadPixels(jpeg_decompress_struct* cinfo, unsigned char* pixels, JDIMENSION width, JDIMENSION height) {
  JpegSession* session = SessionOf(reinterpret_cast<j_common_ptr>(cinfo));
  if (setjmp(session->jump)) return false;
  jpeg_start_decompress(cinfo);
  if (cinfo->output_width != width || cinfo->output_height != height || cinfo->output_components != 4)
    ERREXIT(cinfo, JERR_NOTIMPL);
  while (cinfo->output_scanline < height) {
    JSAMPROW row = pixels + std::size_t(cinfo->output_scanline) * width * 4;
    jpeg_read_scanlines(cinfo, &row, 1);
  }
  jpeg_finish_decompress(cinfo);
  return true;
}

bool Create(jpeg_decompress_struct* cinfo) {
  JpegSession* session = SessionOf(reinterpret_cast<j_common_ptr>(cinfo));
  if (setjmp(session->jump)) return false;
  jpeg_create_decompress(cinfo);
  return true;
}

struct Decompressor {
  jpeg_decompress_struct cinfo{};
  bool created = false;
  ~Decompressor() {
    if (created) jpeg_destroy_decompress(&cinfo);
  }
};

// The sides against the limits, and the file's size against the least its scans take: with
// Huffman coding every block's DC value costs a bit at least (arithmetic coding can pack long
// runs of empty blocks tighter, so its files are judged by their sides alone).
std::string HeaderProblem(const jpeg_decompress_struct& cinfo, std::uint64_t fileBytes) {
  const JDIMENSION width = cinfo.image_width, height = cinfo.image_height;
  if (std::string problem = ImageSizeProblem(width, height); !problem.empty()) return problem;
  if (cinfo.arith_code) return "";
  std::uint64_t blocks = 0;
  for (int c = 0; c < cinfo.num_components; ++c)
    blocks += std::uint64_t(cinfo.comp_info[c].width_in_blocks) * cinfo.comp_info[c].height_in_blocks;
  return ShortFileProblem(width, height, blocks / 8, fileBytes);
}

// A decompressor whose errors end in `session`, with the limits on its memory and scans.
bool Open(Decompressor& d, JpegSession& session) {
  d.cinfo.err = jpeg_std_error(&session.errors);
  session.errors.error_exit = OnError;
  session.errors.emit_message = OnMessage;
  if (!Create(&d.cinfo)) return false;
  d.created = true;
  d.cinfo.mem->max_memory_to_use = kMaxDecoderMemory;
  session.progress.progress_monitor = OnProgress;
  d.cinfo.progress = &session.progress;
  return true;
}

Status Fail(Status status, std::string* error, std::string reason, Image* out) {
  *out = Image();
  if (error) *error = std::move(reason);
  return status;
}

}  // namespace

Status DecodeJpeg(const unsigned char* bytes, std::size_t size, Image* out, std::string* error) {
  *out = Image();
  if (size < 3 || bytes[0] != 0xFF || bytes[1] != 0xD8 || bytes[2] != 0xFF)
    return Fail(kErrInvalidData, error, "not a JPEG file", out);
  JpegSession session;
  Decompressor d;
  if (!Open(d, session)) return Fail(kErrOutOfMemory, error, "out of memory", out);

  bool cmyk = false, inverted = false;
  if (!ReadHeader(&d.cinfo, bytes, size, &cmyk, &inverted))
    return Fail(kErrInvalidData, error, std::string("cannot decode JPEG: ") + session.message, out);
  const JDIMENSION width = d.cinfo.image_width, height = d.cinfo.image_height;
  if (std::string problem = HeaderProblem(d.cinfo, size); !problem.empty())
    return Fail(kErrInvalidData, error, problem, out);
  try {
    *out = Image(int(width), int(height));
  } catch (const std::bad_alloc&) {
    return Fail(kErrOutOfMemory, error, "out of memory", out);
  }
  auto* pixels = reinterpret_cast<unsigned char*>(out->texels.data());
  if (!ReadPixels(&d.cinfo, pixels, width, height)) {
    const bool memory = session.errors.msg_code == JERR_OUT_OF_MEMORY;
    return Fail(memory ? kErrOutOfMemory : kErrInvalidData, error,
                memory ? std::string("out of memory") : std::string("cannot decode JPEG: ") + session.message, out);
  }
  const unsigned char* p = pixels;
  for (std::uint32_t& texel : out->texels) {
    if (cmyk) {
      // Adobe's encoders (nearly every CMYK JPEG) store the channels inverted: there each colour
      // is C (M, Y) times K; otherwise (255 - C) times (255 - K).
      const std::uint32_t c = inverted ? p[0] : 255u - p[0], m = inverted ? p[1] : 255u - p[1];
      const std::uint32_t y = inverted ? p[2] : 255u - p[2], k = inverted ? p[3] : 255u - p[3];
      texel = PackArgb(0xFF, (c * k + 127) / 255, (m * k + 127) / 255, (y * k + 127) / 255);
    } else {
      texel = PackArgb(0xFF, p[0], p[1], p[2]);
    }
    p += 4;
  }
  return kOk;
}

std::string JpegHeaderProblem(const unsigned char* bytes, std::size_t size, std::uint64_t fileBytes) {
  if (size < 3 || bytes[0] != 0xFF || bytes[1] != 0xD8 || bytes[2] != 0xFF) return "";
  JpegSession session;
  Decompressor d;
  bool cmyk = false, inverted = false;
  if (!Open(d, session) || !ReadHeader(&d.cinfo, bytes, size, &cmyk, &inverted)) return "";
  return HeaderProblem(d.cinfo, fileBytes);
}

}  // namespace gfx
