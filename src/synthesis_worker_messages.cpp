// The synthesis worker's messages as bytes: a kind byte, then 32-bit little-endian lengths before
// each text and each level's sides before its texels.
#include "src/synthesis_worker_messages.h"

#include <cstring>

#include "image/image_limits.h"

namespace {

void PutU32(std::vector<unsigned char>* out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<unsigned char>(value >> (8 * i)));
}

void PutText(std::vector<unsigned char>* out, const std::string& text) {
  PutU32(out, static_cast<std::uint32_t>(text.size()));
  out->insert(out->end(), text.begin(), text.end());
}

// Reads from a span of bytes, failing for good at the first read past its end.
class Reader {
 public:
  Reader(const unsigned char* bytes, std::size_t size) : at_(bytes), left_(size) {}
  bool U8(std::uint8_t* value) {
    if (left_ < 1) return false;
    *value = *at_++;
    --left_;
    return true;
  }
  bool U32(std::uint32_t* value) {
    if (left_ < 4) return false;
    *value = std::uint32_t(at_[0]) | std::uint32_t(at_[1]) << 8 | std::uint32_t(at_[2]) << 16 | std::uint32_t(at_[3]) << 24;
    at_ += 4;
    left_ -= 4;
    return true;
  }
  bool Bytes(std::size_t count, void* out) {
    if (left_ < count) return false;
    if (count) std::memcpy(out, at_, count);
    at_ += count;
    left_ -= count;
    return true;
  }
  bool Text(std::string* text) {
    std::uint32_t length = 0;
    if (!U32(&length) || left_ < length) return false;
    text->assign(reinterpret_cast<const char*>(at_), length);
    at_ += length;
    left_ -= length;
    return true;
  }
  std::size_t Left() const { return left_; }

 private:
  const unsigned char* at_;
  std::size_t left_;
};

}  // namespace

std::vector<unsigned char> EncodeWorkerRequest(WorkerTask task, const std::vector<unsigned char>& file) {
  std::vector<unsigned char> out;
  out.reserve(1 + file.size());
  out.push_back(static_cast<unsigned char>(task));
  out.insert(out.end(), file.begin(), file.end());
  return out;
}

bool DecodeWorkerRequest(const unsigned char* bytes, std::size_t size, WorkerTask* task, std::vector<unsigned char>* file) {
  if (size < 1 || bytes[0] > static_cast<unsigned char>(WorkerTask::kExample)) return false;
  *task = static_cast<WorkerTask>(bytes[0]);
  file->assign(bytes + 1, bytes + size);
  return true;
}

std::vector<unsigned char> EncodeWorkerAnswer(const WorkerAnswer& answer) {
  std::vector<unsigned char> out;
  std::size_t texels = 0;
  for (const gfx::Image& level : answer.levels) texels += level.texels.size();
  out.reserve(16 + answer.reason.size() + answer.scaled.size() + 8 * answer.levels.size() + 4 * texels);
  out.push_back(static_cast<unsigned char>(answer.kind));
  PutText(&out, answer.reason);
  PutText(&out, answer.scaled);
  PutU32(&out, static_cast<std::uint32_t>(answer.levels.size()));
  for (const gfx::Image& level : answer.levels) {
    PutU32(&out, static_cast<std::uint32_t>(level.width));
    PutU32(&out, static_cast<std::uint32_t>(level.height));
    const auto* texelBytes = reinterpret_cast<const unsigned char*>(level.texels.data());
    out.insert(out.end(), texelBytes, texelBytes + 4 * level.texels.size());
  }
  return out;
}

bool DecodeWorkerAnswer(const unsigned char* bytes, std::size_t size, WorkerAnswer* answer) {
  Reader in(bytes, size);
  WorkerAnswer read;
  std::uint8_t kind = 0;
  std::uint32_t count = 0;
  if (!in.U8(&kind) || kind > static_cast<std::uint8_t>(WorkerAnswerKind::kNotMade)) return false;
  read.kind = static_cast<WorkerAnswerKind>(kind);
  if (!in.Text(&read.reason) || !in.Text(&read.scaled) || !in.U32(&count)) return false;
  // A mip chain of the largest texture has one level per power of two of its side.
  if (count > 32) return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t width = 0, height = 0;
    if (!in.U32(&width) || !in.U32(&height)) return false;
    if (width < 1 || height < 1 || width > std::uint32_t(gfx::kMaxImageSide) || height > std::uint32_t(gfx::kMaxImageSide))
      return false;
    const std::size_t texels = std::size_t(width) * height;
    if (in.Left() / 4 < texels) return false;
    gfx::Image level{int(width), int(height)};
    if (!in.Bytes(4 * texels, level.texels.data())) return false;
    read.levels.push_back(std::move(level));
  }
  if (in.Left() != 0) return false;
  const bool hasLevels = read.kind == WorkerAnswerKind::kTileSet || read.kind == WorkerAnswerKind::kMade;
  if (hasLevels != !read.levels.empty()) return false;
  *answer = std::move(read);
  return true;
}
