// The page's synthesis worker's messages: what one side encodes the other decodes as it was, and
// bytes that are no whole message (cut short, an unknown kind, levels the bytes cannot hold,
// bytes left over, levels where none belong) are refused, leaving the answer as it was; the sets'
// kinds go both ways.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "src/synthesis_worker_messages.h"

namespace {

WorkerAnswer MadeAnswer() {
  WorkerAnswer answer;
  answer.kind = WorkerAnswerKind::kMade;
  answer.scaled = "scaled down from 6000 x 4000 to 4096 x 2730 texels to fit";
  answer.levels.push_back(gfx::Image{4, 2, 0xFF102030u});
  answer.levels.push_back(gfx::Image{2, 1, 0x80405060u});
  answer.levels.push_back(gfx::Image{1, 1, 0x01020304u});
  answer.levels[0].at(3, 1) = 0xDEADBEEFu;
  return answer;
}

void PutU32At(std::vector<unsigned char>* bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) (*bytes)[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

TEST(SynthesisWorkerMessages, RequestsAndAnswersComeBackAsTheyWere) {
  const std::vector<unsigned char> file = {0x89, 'P', 'N', 'G', 0, 255};
  for (WorkerTask task : {WorkerTask::kGivenFile, WorkerTask::kExample}) {
    const std::vector<unsigned char> request = EncodeWorkerRequest(task, file);
    WorkerTask read = WorkerTask::kGivenFile;
    std::vector<unsigned char> readFile;
    ASSERT_TRUE(DecodeWorkerRequest(request.data(), request.size(), &read, &readFile));
    EXPECT_EQ(read, task);
    EXPECT_EQ(readFile, file);
  }

  WorkerAnswer refused;
  refused.kind = WorkerAnswerKind::kUnusable;
  refused.reason = "not a PNG, JPEG or BMP file";
  WorkerAnswer making;
  making.kind = WorkerAnswerKind::kMaking;
  for (const WorkerAnswer& answer : {MadeAnswer(), refused, making}) {
    const std::vector<unsigned char> bytes = EncodeWorkerAnswer(answer);
    WorkerAnswer read;
    ASSERT_TRUE(DecodeWorkerAnswer(bytes.data(), bytes.size(), &read));
    EXPECT_EQ(read.kind, answer.kind);
    EXPECT_EQ(read.reason, answer.reason);
    EXPECT_EQ(read.scaled, answer.scaled);
    ASSERT_EQ(read.levels.size(), answer.levels.size());
    for (std::size_t i = 0; i < read.levels.size(); ++i) {
      EXPECT_EQ(read.levels[i].width, answer.levels[i].width);
      EXPECT_EQ(read.levels[i].height, answer.levels[i].height);
      EXPECT_EQ(read.levels[i].texels, answer.levels[i].texels);
    }
  }
}

TEST(SynthesisWorkerMessages, BytesThatAreNoWholeMessageAreRefused) {
  const std::vector<unsigned char> good = EncodeWorkerAnswer(MadeAnswer());
  // Offsets in the made answer: kind, reason's length, scaled's length and text, level count, then
  // the first level's sides.
  const std::size_t scaledLength = MadeAnswer().scaled.size();
  const std::size_t count = 1 + 4 + 4 + scaledLength, firstWidth = count + 4;
  const std::vector<std::pair<const char*, std::function<void(std::vector<unsigned char>*)>>> cases = {
      {"nothing", [](auto* b) { b->clear(); }},
      {"cut in the texels", [](auto* b) { b->pop_back(); }},
      {"cut in a length", [](auto* b) { b->resize(3); }},
      {"a byte left over", [](auto* b) { b->push_back(0); }},
      {"an unknown kind", [](auto* b) { (*b)[0] = 5; }},
      {"a text longer than the bytes", [](auto* b) { PutU32At(b, 1, 0xFFFFFFF0u); }},
      {"a level of no texels", [=](auto* b) { PutU32At(b, firstWidth, 0); }},
      {"a level wider than any picture", [=](auto* b) { PutU32At(b, firstWidth, 1u << 20); }},
      {"sides whose texels overflow", [=](auto* b) {
         PutU32At(b, firstWidth, 16384);
         PutU32At(b, firstWidth + 4, 16384);
       }},
      {"more levels than any chain", [=](auto* b) { PutU32At(b, count, 1000000); }},
      {"a refusal with levels", [](auto* b) { (*b)[0] = static_cast<unsigned char>(WorkerAnswerKind::kUnusable); }},
  };
  for (const auto& [what, spoil] : cases) {
    std::vector<unsigned char> bytes = good;
    spoil(&bytes);
    WorkerAnswer answer;
    answer.reason = "as it was";
    EXPECT_FALSE(DecodeWorkerAnswer(bytes.data(), bytes.size(), &answer)) << what;
    EXPECT_EQ(answer.reason, "as it was") << what;
    EXPECT_TRUE(answer.levels.empty()) << what;
  }
  WorkerAnswer made;
  made.kind = WorkerAnswerKind::kMade;
  const std::vector<unsigned char> noLevels = EncodeWorkerAnswer(made);
  EXPECT_FALSE(DecodeWorkerAnswer(noLevels.data(), noLevels.size(), &made)) << "a made set without levels";

  WorkerTask task;
  std::vector<unsigned char> file;
  const unsigned char unknownTask[] = {7, 1, 2};
  EXPECT_FALSE(DecodeWorkerRequest(unknownTask, sizeof unknownTask, &task, &file));
  EXPECT_FALSE(DecodeWorkerRequest(unknownTask, 0, &task, &file));
}

// The kinds of the sets go both ways: a request's kinds (the second's or none), an answer's
// kinds and second set; an unknown kind's byte, or a second set on an answer that made none, is
// refused.
TEST(SynthesisWorkerMessages, TheSetsKindsGoBothWays) {
  const std::vector<unsigned char> file = {1, 2, 3};
  for (const WorkerKinds& kinds : {WorkerKinds{}, WorkerKinds{synth::Tiling::Corner, synth::Tiling::Edge3},
                                   WorkerKinds{synth::Tiling::Edge3, std::nullopt}}) {
    const std::vector<unsigned char> request = EncodeWorkerRequest(WorkerTask::kExample, file, kinds);
    WorkerTask task = WorkerTask::kGivenFile;
    std::vector<unsigned char> readFile;
    WorkerKinds read{synth::Tiling::Corner, synth::Tiling::Corner};
    ASSERT_TRUE(DecodeWorkerRequest(request.data(), request.size(), &task, &readFile, &read));
    EXPECT_EQ(read.tiling, kinds.tiling);
    EXPECT_EQ(read.compare, kinds.compare);
    EXPECT_EQ(readFile, file);
    for (std::size_t at : {std::size_t(1), std::size_t(2)}) {
      std::vector<unsigned char> spoilt = request;
      spoilt[at] = 3;
      EXPECT_FALSE(DecodeWorkerRequest(spoilt.data(), spoilt.size(), &task, &readFile)) << at;
    }
  }
  WorkerAnswer made = MadeAnswer();
  made.tiling = synth::Tiling::Edge3;
  made.compareTiling = synth::Tiling::Corner;
  made.compareLevels = {gfx::Image{2, 2, 0x11223344u}, gfx::Image{1, 1, 0x55667788u}};
  WorkerAnswer notMade = MadeAnswer();
  notMade.compareError = "corner tiles need a larger example";
  for (const WorkerAnswer& answer : {made, notMade}) {
    const std::vector<unsigned char> bytes = EncodeWorkerAnswer(answer);
    WorkerAnswer read;
    ASSERT_TRUE(DecodeWorkerAnswer(bytes.data(), bytes.size(), &read));
    EXPECT_EQ(read.tiling, answer.tiling);
    EXPECT_EQ(read.compareTiling, answer.compareTiling);
    EXPECT_EQ(read.compareError, answer.compareError);
    ASSERT_EQ(read.compareLevels.size(), answer.compareLevels.size());
    for (std::size_t i = 0; i < read.compareLevels.size(); ++i)
      EXPECT_EQ(read.compareLevels[i].texels, answer.compareLevels[i].texels);
    EXPECT_EQ(read.levels.size(), answer.levels.size());
  }
  std::vector<unsigned char> bytes = EncodeWorkerAnswer(made);
  // The kinds' bytes follow the levels: the set's first.
  std::size_t at = 1 + 4 + 4 + made.scaled.size() + 4;
  for (const gfx::Image& level : made.levels) at += 8 + 4 * level.texels.size();
  WorkerAnswer read;
  bytes[at] = 3;
  EXPECT_FALSE(DecodeWorkerAnswer(bytes.data(), bytes.size(), &read)) << "an unknown kind";
  WorkerAnswer tileSet = made;
  tileSet.kind = WorkerAnswerKind::kTileSet;
  bytes = EncodeWorkerAnswer(tileSet);
  EXPECT_FALSE(DecodeWorkerAnswer(bytes.data(), bytes.size(), &read)) << "a second set on a set not made";
}

}  // namespace
