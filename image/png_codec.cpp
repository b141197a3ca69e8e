// PNG decoding and encoding with libpng. libpng reports errors by a longjmp back to the setjmp
// of the call that ran into them; each setjmp below is in a function that holds nothing with a
// destructor, and every C++ object (the picture, the row pointers) is made between those calls.
#include "image/png_codec.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <new>

#include "image/image_limits.h"

namespace gfx {
namespace {

// What libpng's callbacks share with the code around them: the bytes to read, and the first
// error's words.
struct PngSession {
  const unsigned char* bytes = nullptr;
  std::size_t size = 0;
  std::size_t at = 0;
  std::vector<unsigned char>* file = nullptr;  // when encoding
  char message[200] = "";
};

PngSession* SessionOf(png_structp png) { return static_cast<PngSession*>(png_get_io_ptr(png)); }

void OnError(png_structp png, png_const_charp message) {
  auto* session = static_cast<PngSession*>(png_get_error_ptr(png));
  std::snprintf(session->message, sizeof session->message, "%s", message ? message : "unknown error");
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}  // ancillary damage: the pixels are whole

void ReadBytes(png_structp png, png_bytep data, std::size_t length) {
  PngSession* session = SessionOf(png);
  if (length > session->size - session->at) png_error(png, "the file ends early");
  std::memcpy(data, session->bytes + session->at, length);
  session->at += length;
}

void WriteBytes(png_structp png, png_bytep data, std::size_t length) {
  PngSession* session = SessionOf(png);
  try {
    session->file->insert(session->file->end(), data, data + length);
  } catch (const std::bad_alloc&) {
    png_error(png, "out of memory");
  }
}

void Flush(png_structp) {}

struct ReadStructs {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~ReadStructs() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

struct WriteStructs {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~WriteStructs() { png_destroy_write_struct(&png, info ? &info : nullptr); }
};

// Reads the chunks before the image data; false after an error.
bool ReadHeader(png_structp png, png_infop info, png_uint_32* width, png_uint_32* height) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  *width = png_get_image_width(png, info);
  *height = png_get_image_height(png, info);
  return true;
}

// Sets the conversions to 8-bit RGBA rows; false after an error.
bool SetConversions(png_structp png, png_infop info) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_expand(png);  // palette to RGB, grey below 8 bits to 8, a transparent colour to alpha
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);  // files without alpha: opaque
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  return true;
}

// `endInfo` receives what follows the image data (the text entries there), or null.
bool ReadPixels(png_structp png, png_infop info, png_bytepp rows, png_infop endInfo) {
  if (setjmp(png_jmpbuf(png))) return false;
  if (png_get_rowbytes(png, info) != png_get_image_width(png, info) * 4) png_error(png, "unexpected row layout");
  png_read_image(png, rows);
  png_read_end(png, endInfo);  // the rest of the file, to its end chunk, must be whole too
  return true;
}

bool WritePixels(png_structp png, png_infop info, png_uint_32 width, png_uint_32 height, bool withAlpha,
                 png_bytepp rows, png_textp texts, int textCount) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, width, height, 8, withAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (textCount > 0) png_set_text(png, info, texts, textCount);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

Status Fail(Status status, std::string* error, std::string reason, Image* out) {
  *out = Image();
  if (error) *error = std::move(reason);
  return status;
}

// Whether every chunk up to the end chunk lies within the file's bytes. libpng takes the memory a
// text chunk's length declares before it reads its data: a length beyond the file would cost that
// much for nothing (the file is cut short, and refused for that either way).
bool ChunksFitTheFile(const unsigned char* bytes, std::size_t size) {
  std::size_t at = 8;
  while (size - at >= 12) {
    const std::uint32_t length = std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 |
                                 std::uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
    if (length > size - at - 12) return false;
    if (std::memcmp(bytes + at + 4, "IEND", 4) == 0) return true;
    at += 12 + std::size_t(length);
  }
  return true;
}

// The plain text entries libpng kept in `info`, appended to `texts` (those too long passed over).
void CollectTexts(png_structp png, png_infop info, std::vector<PngText>* texts) {
  png_textp entries = nullptr;
  const int count = png_get_text(png, info, &entries, nullptr);
  for (int i = 0; i < count; ++i) {
    const png_text& e = entries[i];
    if (e.compression != PNG_TEXT_COMPRESSION_NONE || !e.key || e.text_length > kMaxPngTextBytes) continue;
    texts->push_back({e.key, std::string(e.text ? e.text : "", e.text ? e.text_length : 0)});
  }
}

// Texels held as R, G, B, A bytes become 0xAARRGGBB words, in place.
void RgbaToArgb(Image& image) {
  auto* p = reinterpret_cast<const unsigned char*>(image.texels.data());
  for (std::uint32_t& texel : image.texels) {
    texel = PackArgb(p[3], p[0], p[1], p[2]);
    p += 4;
  }
}

}  // namespace

std::string PngTextProblem(const PngText& entry) {
  const std::string& k = entry.keyword;
  if (k.empty() || k.size() > 79) return "a text keyword of " + std::to_string(k.size()) + " characters (1 to 79 fit)";
  for (std::size_t i = 0; i < k.size(); ++i) {
    const auto c = static_cast<unsigned char>(k[i]);
    const bool printable = (c >= 32 && c <= 126) || c >= 161;
    const bool badSpace = c == ' ' && (i == 0 || i + 1 == k.size() || k[i - 1] == ' ');
    if (!printable || badSpace) return "the text keyword \"" + k + "\" holds a character a PNG keyword cannot";
  }
  if (entry.text.find('\0') != std::string::npos) return "the text of \"" + k + "\" holds a NUL byte";
  if (entry.text.size() > kMaxPngTextBytes)
    return "the text of \"" + k + "\" is longer than " + std::to_string(kMaxPngTextBytes) + " bytes";
  return "";
}

std::string PngHeaderProblem(const unsigned char* bytes, std::size_t size, std::uint64_t fileBytes) {
  // The first chunk is the header: 8 bytes of signature, the chunk's length and type, then the
  // sides, the bit depth and the colour type.
  if (size < 26 || std::memcmp(bytes + 12, "IHDR", 4) != 0) return "";
  auto be = [&](std::size_t at) {
    return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 | std::uint32_t(bytes[at + 2]) << 8 |
           bytes[at + 3];
  };
  const std::uint32_t width = be(16), height = be(20);
  if (std::string problem = ImageSizeProblem(width, height); !problem.empty()) return problem;
  int channels = 0;
  switch (bytes[25]) {
    case 0: case 3: channels = 1; break;  // grey, palette
    case 2: channels = 3; break;
    case 4: channels = 2; break;
    case 6: channels = 4; break;
    default: return "";  // libpng tells what is wrong with it
  }
  // Each row is a filter byte and its texels; deflate packs at most 258 bytes into 2 bits.
  const std::uint64_t rowBytes = 1 + (std::uint64_t(width) * channels * bytes[24] + 7) / 8;
  return ShortFileProblem(width, height, std::uint64_t(height) * rowBytes / 1032, fileBytes);
}

Status DecodePng(const unsigned char* bytes, std::size_t size, Image* out, std::string* error,
                 std::vector<PngText>* texts) {
  *out = Image();
  if (texts) texts->clear();
  if (size < 8 || png_sig_cmp(bytes, 0, 8) != 0) return Fail(kErrInvalidData, error, "not a PNG file", out);
  // The header is checked before libpng reads on.
  if (std::string problem = PngHeaderProblem(bytes, size, size); !problem.empty())
    return Fail(kErrInvalidData, error, problem, out);
  PngSession session;
  session.bytes = bytes;
  session.size = size;
  ReadStructs s;
  s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &session, OnError, OnWarning);
  if (!s.png) return Fail(kErrOutOfMemory, error, "out of memory", out);
  s.info = png_create_info_struct(s.png);
  if (!s.info) return Fail(kErrOutOfMemory, error, "out of memory", out);
  png_set_read_fn(s.png, &session, ReadBytes);
  // Text, colour profiles and the like are not used: passed over unread, so that no compressed
  // chunk unpacks into memory; plain text only when asked for. What is read is bounded per chunk
  // and in count.
  static const png_byte kIgnored[] = "tEXt\0zTXt\0iTXt\0iCCP\0sPLT\0eXIf\0hIST\0";
  png_set_keep_unknown_chunks(s.png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
  // A damaged file is read as without texts, so that it fails as such a file always did.
  const bool readTexts = texts && ChunksFitTheFile(bytes, size);
  if (readTexts) png_set_keep_unknown_chunks(s.png, PNG_HANDLE_CHUNK_NEVER, kIgnored + 5, 6);
  else png_set_keep_unknown_chunks(s.png, PNG_HANDLE_CHUNK_NEVER, kIgnored, 7);
  png_set_chunk_malloc_max(s.png, 8u << 20);
  png_set_chunk_cache_max(s.png, 1000);

  png_uint_32 width = 0, height = 0;
  if (!ReadHeader(s.png, s.info, &width, &height))
    return Fail(kErrInvalidData, error, std::string("cannot decode PNG: ") + session.message, out);
  if (std::string problem = ImageSizeProblem(width, height); !problem.empty())
    return Fail(kErrInvalidData, error, problem, out);
  if (!SetConversions(s.png, s.info))
    return Fail(kErrInvalidData, error, std::string("cannot decode PNG: ") + session.message, out);

  std::vector<png_bytep> rows;
  try {
    *out = Image(int(width), int(height));
    rows.resize(height);
  } catch (const std::bad_alloc&) {
    return Fail(kErrOutOfMemory, error, "out of memory", out);
  }
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = reinterpret_cast<png_bytep>(&out->at(0, int(y)));
  if (!ReadPixels(s.png, s.info, rows.data(), readTexts ? s.info : nullptr)) {
    const bool memory = std::strcmp(session.message, "out of memory") == 0 ||
                        std::strcmp(session.message, "Out of memory") == 0;
    return Fail(memory ? kErrOutOfMemory : kErrInvalidData, error,
                memory ? std::string("out of memory") : std::string("cannot decode PNG: ") + session.message, out);
  }
  RgbaToArgb(*out);
  if (readTexts) {
    try {
      CollectTexts(s.png, s.info, texts);
    } catch (const std::bad_alloc&) {
      texts->clear();
      return Fail(kErrOutOfMemory, error, "out of memory", out);
    }
  }
  return kOk;
}

Status EncodePng(const Image& image, bool withAlpha, std::vector<unsigned char>* file, std::string* error,
                 const std::vector<PngText>& texts) {
  if (image.empty()) return kErrInvalidArg;
  for (const PngText& entry : texts) {
    if (std::string problem = PngTextProblem(entry); !problem.empty()) {
      if (error) *error = std::move(problem);
      return kErrInvalidArg;
    }
  }
  PngSession session;
  session.file = file;
  std::vector<unsigned char> pixels;
  std::vector<png_bytep> rows;
  std::vector<png_text> entries;
  const std::size_t channels = withAlpha ? 4 : 3;
  try {
    pixels.resize(image.texels.size() * channels);
    rows.resize(std::size_t(image.height));
    entries.resize(texts.size());
  } catch (const std::bad_alloc&) {
    if (error) *error = "out of memory";
    return kErrOutOfMemory;
  }
  unsigned char* p = pixels.data();
  for (std::uint32_t c : image.texels) {
    *p++ = static_cast<unsigned char>(RedOf(c));
    *p++ = static_cast<unsigned char>(GreenOf(c));
    *p++ = static_cast<unsigned char>(BlueOf(c));
    if (withAlpha) *p++ = static_cast<unsigned char>(AlphaOf(c));
  }
  for (int y = 0; y < image.height; ++y) rows[std::size_t(y)] = pixels.data() + std::size_t(y) * image.width * channels;

  for (std::size_t i = 0; i < texts.size(); ++i) {
    entries[i] = png_text{};
    entries[i].compression = PNG_TEXT_COMPRESSION_NONE;
    entries[i].key = const_cast<png_charp>(texts[i].keyword.c_str());  // libpng copies, never writes
    entries[i].text = const_cast<png_charp>(texts[i].text.c_str());
    entries[i].text_length = texts[i].text.size();
  }

  WriteStructs s;
  s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &session, OnError, OnWarning);
  if (!s.png) return kErrOutOfMemory;
  s.info = png_create_info_struct(s.png);
  if (!s.info) return kErrOutOfMemory;
  png_set_write_fn(s.png, &session, WriteBytes, Flush);
  if (!WritePixels(s.png, s.info, png_uint_32(image.width), png_uint_32(image.height), withAlpha, rows.data(), entries.data(),
                   int(entries.size()))) {
    if (error) *error = std::string("cannot encode PNG: ") + session.message;
    return std::strcmp(session.message, "out of memory") == 0 ? kErrOutOfMemory : kErrFail;
  }
  return kOk;
}

}  // namespace gfx
