// The synthesis worker's messages as bytes: a kind byte, then 32-bit little-endian lengths before
// each text and each level's sides before its texels. A request's task byte is followed by the
// kinds' bytes (the set's, then the second set's or 255 for none); an answer ends with the set's
// kind and the second set's kind, reason and levels.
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

constexpr unsigned char kNoKind = 255;

bool KindOfByte(std::uint8_t byte, synth::Tiling* tiling) {
  if (byte > static_cast<std::uint8_t>(synth::Tiling::Edge3)) return false;
  *tiling = static_cast<synth::Tiling>(byte);
  return true;
}

void PutLevels(std::vector<unsigned char>* out, const std::vector<gfx::Image>& levels) {
  PutU32(out, static_cast<std::uint32_t>(levels.size()));
  for (const gfx::Image& level : levels) {
    PutU32(out, static_cast<std::uint32_t>(level.width));
    PutU32(out, static_cast<std::uint32_t>(level.height));
    const auto* texelBytes = reinterpret_cast<const unsigned char*>(level.texels.data());
    out->insert(out->end(), texelBytes, texelBytes + 4 * level.texels.size());
  }
}

bool ReadLevels(Reader& in, std::vector<gfx::Image>* levels) {
  std::uint32_t count = 0;
  // A mip chain of the largest texture has one level per power of two of its side.
  if (!in.U32(&count) || count > 32) return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t width = 0, height = 0;
    if (!in.U32(&width) || !in.U32(&height)) return false;
    if (width < 1 || height < 1 || width > std::uint32_t(gfx::kMaxImageSide) || height > std::uint32_t(gfx::kMaxImageSide))
      return false;
    const std::size_t texels = std::size_t(width) * height;
    if (in.Left() / 4 < texels) return false;
    gfx::Image level{int(width), int(height)};
    if (!in.Bytes(4 * texels, level.texels.data())) return false;
    levels->push_back(std::move(level));
  }
  return true;
}

}  // namespace

std::vector<unsigned char> EncodeWorkerRequest(WorkerTask task, const std::vector<unsigned char>& file,
                                               WorkerKinds kinds) {
  std::vector<unsigned char> out;
  out.reserve(3 + file.size());
  out.push_back(static_cast<unsigned char>(task));
  out.push_back(static_cast<unsigned char>(kinds.tiling));
  out.push_back(kinds.compare ? static_cast<unsigned char>(*kinds.compare) : kNoKind);
  out.insert(out.end(), file.begin(), file.end());
  return out;
}

bool DecodeWorkerRequest(const unsigned char* bytes, std::size_t size, WorkerTask* task, std::vector<unsigned char>* file,
                         WorkerKinds* kinds) {
  if (size < 3 || bytes[0] > static_cast<unsigned char>(WorkerTask::kExample)) return false;
  WorkerKinds read;
  synth::Tiling compare = synth::Tiling::Edge;
  if (!KindOfByte(bytes[1], &read.tiling)) return false;
  if (bytes[2] != kNoKind) {
    if (!KindOfByte(bytes[2], &compare)) return false;
    read.compare = compare;
  }
  *task = static_cast<WorkerTask>(bytes[0]);
  file->assign(bytes + 3, bytes + size);
  if (kinds) *kinds = read;
  return true;
}

std::vector<unsigned char> EncodeWorkerAnswer(const WorkerAnswer& answer) {
  std::vector<unsigned char> out;
  std::size_t texels = 0;
  for (const gfx::Image& level : answer.levels) texels += level.texels.size();
  for (const gfx::Image& level : answer.compareLevels) texels += level.texels.size();
  out.reserve(32 + answer.reason.size() + answer.scaled.size() + answer.compareError.size() +
              8 * (answer.levels.size() + answer.compareLevels.size()) + 4 * texels);
  out.push_back(static_cast<unsigned char>(answer.kind));
  PutText(&out, answer.reason);
  PutText(&out, answer.scaled);
  PutLevels(&out, answer.levels);
  out.push_back(static_cast<unsigned char>(answer.tiling));
  out.push_back(static_cast<unsigned char>(answer.compareTiling));
  PutText(&out, answer.compareError);
  PutLevels(&out, answer.compareLevels);
  return out;
}

bool DecodeWorkerAnswer(const unsigned char* bytes, std::size_t size, WorkerAnswer* answer) {
  Reader in(bytes, size);
  WorkerAnswer read;
  std::uint8_t kind = 0, tiling = 0, compareTiling = 0;
  if (!in.U8(&kind) || kind > static_cast<std::uint8_t>(WorkerAnswerKind::kNotMade)) return false;
  read.kind = static_cast<WorkerAnswerKind>(kind);
  if (!in.Text(&read.reason) || !in.Text(&read.scaled) || !ReadLevels(in, &read.levels)) return false;
  if (!in.U8(&tiling) || !KindOfByte(tiling, &read.tiling)) return false;
  if (!in.U8(&compareTiling) || !KindOfByte(compareTiling, &read.compareTiling)) return false;
  if (!in.Text(&read.compareError) || !ReadLevels(in, &read.compareLevels)) return false;
  if (in.Left() != 0) return false;
  const bool hasLevels = read.kind == WorkerAnswerKind::kTileSet || read.kind == WorkerAnswerKind::kMade;
  if (hasLevels != !read.levels.empty()) return false;
  if (read.kind != WorkerAnswerKind::kMade && !read.compareLevels.empty()) return false;
  *answer = std::move(read);
  return true;
}
