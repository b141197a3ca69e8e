// What the panel's routing adds to a slider drag: 100 value-changed events through
// Dialog::HandleMessage, each rebuilding a 256 x 256 random edge map in the callback, side by side
// with the same 100 rebuilds called directly. Compare the two times as a ratio; no device is used.
#include <benchmark/benchmark.h>

#include "bench/median_reporter.h"

#include "framework/gui.h"
#include "src/random_edge_map.h"
#include "tests/messages.h"

namespace {

constexpr int kEvents = 100;
constexpr unsigned kMapSize = 256;

struct Rebuild {
  gfx::Image map;
  int events = 0;
};

void RebuildOnEvent(int /*event*/, int /*id*/, fw::Control* /*control*/, void* context) {
  auto* rebuild = static_cast<Rebuild*>(context);
  ++rebuild->events;
  rebuild->map = gfx::Image(int(kMapSize), int(kMapSize));
  benchmark::DoNotOptimize(FillRandomEdgeMap(rebuild->map));
}

// The application's size panel at 640 x 480: slider from x 320 to 620, thumb centre at y 455.
void SliderDragWithRebuild(benchmark::State& state) {
  Rebuild rebuild;
  fw::Dialog panel;
  panel.SetCallback(RebuildOnEvent, &rebuild);
  fw::Slider* slider = nullptr;
  if (gfx::Failed(panel.AddSlider(5, -150, 314, 300, 22, 1, 256, 32, &slider))) {
    state.SkipWithError("slider");
    return;
  }
  panel.SetLocation(470, 130);
  const int pressX = panel.X() + slider->ThumbCentre();
  panel.HandleMessage(Mouse(fw::MessageKind::ButtonDown, pressX, 455));
  // Moves alternating between two positions a few pixels apart: every one changes the value.
  const fw::Message moves[2] = {Mouse(fw::MessageKind::MouseMove, pressX + 5, 455),
                                Mouse(fw::MessageKind::MouseMove, pressX - 5, 455)};
  for (auto _ : state) {
    for (int i = 0; i < kEvents; ++i) panel.HandleMessage(moves[i & 1]);
  }
  panel.HandleMessage(Mouse(fw::MessageKind::ButtonUp, pressX, 455));
  if (rebuild.events != kEvents * static_cast<int>(state.iterations()) + 1) state.SkipWithError("missed events");
  state.SetItemsProcessed(state.iterations() * kEvents);
}

void BareRebuild(benchmark::State& state) {
  gfx::Image map;
  for (auto _ : state) {
    for (int i = 0; i < kEvents; ++i) {
      map = gfx::Image(int(kMapSize), int(kMapSize));
      benchmark::DoNotOptimize(FillRandomEdgeMap(map));
    }
  }
  state.SetItemsProcessed(state.iterations() * kEvents);
}

BENCHMARK(SliderDragWithRebuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BareRebuild)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarksWithLoadAverage(argc, argv); }
