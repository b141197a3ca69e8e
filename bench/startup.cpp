// Start-up side by side in one run: the program from its start to its end after two frames
// (`wangtiles quitafterframe:1 forcehal`, 640 x 480, on OpenGL) against a bare SDL2 + OpenGL
// program that opens a window of the same size, draws two cleared frames and ends
// (bench_bare_window). Each round starts each once, as processes, and takes their wall-clock
// times; each repetition prints the mean times and their ratio, the summary the medians.
// Beside it, start-up with example:FILE (the tile set made from a test photograph while the
// window opens) against the same program without it.
// Needs a display (xvfb-run -a bench/bench_startup).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/median_reporter.h"

extern char** environ;

namespace {

// Runs `argv` to its end with its output discarded; its wall-clock seconds, or -1 when it could
// not be started or did not end with status 0.
double RunSeconds(std::vector<const char*> argv) {
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char**>(argv.data()), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_StartUp(benchmark::State& state) {
  double program = 0, bare = 0;
  for (auto _ : state) {
    double p = RunSeconds({WANGTILES_BIN, "quitafterframe:1", "forcehal", "noerrormsgboxes"});
    double b = RunSeconds({BARE_WINDOW_BIN, "640", "480"});
    if (p < 0 || b < 0) {
      state.SkipWithError(p < 0 ? "the program did not run to its end (no display?)" : "the bare window did not run");
      return;
    }
    program += p;
    bare += b;
  }
  double n = double(state.iterations());
  state.counters["program_ms"] = 1000.0 * program / n;
  state.counters["bare_ms"] = 1000.0 * bare / n;
  state.counters["program/bare"] = program / bare;
}

// The same program with and without a tile set made from a photograph at start-up.
void BM_StartUpWithExample(benchmark::State& state, const std::string& example) {
  const std::string option = "example:" + example;
  double made = 0, plain = 0;
  for (auto _ : state) {
    double m = RunSeconds({WANGTILES_BIN, "quitafterframe:1", "forcehal", "noerrormsgboxes", option.c_str()});
    double p = RunSeconds({WANGTILES_BIN, "quitafterframe:1", "forcehal", "noerrormsgboxes"});
    if (m < 0 || p < 0) {
      state.SkipWithError("the program did not run to its end (no display?)");
      return;
    }
    made += m;
    plain += p;
  }
  double n = double(state.iterations());
  state.counters["example_ms"] = 1000.0 * made / n;
  state.counters["plain_ms"] = 1000.0 * plain / n;
  state.counters["example/plain"] = made / plain;
}

// The medians over the repetitions.
void PrintMedians(const std::vector<CaseMedian>& medians) {
  std::printf("\nMedians over the repetitions, ratios with least..greatest:\n");
  for (const CaseMedian& c : medians) {
    benchmark::UserCounters median = c.counters;
    if (median.count("bare_ms"))
      std::printf("  %s: program %.1f ms, bare window %.1f ms, program/bare %s\n", c.name.c_str(),
                  double(median["program_ms"]), double(median["bare_ms"]), c.WithSpread("program/bare").c_str());
    else
      std::printf("  %s: with example %.1f ms, without %.1f ms, example/plain %s\n", c.name.c_str(),
                  double(median["example_ms"]), double(median["plain_ms"]), c.WithSpread("example/plain").c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  WithSpread(benchmark::RegisterBenchmark("start_up", BM_StartUp))
      ->Iterations(5)
      ->Repetitions(7)
      ->ReportAggregatesOnly(true)
      ->Unit(benchmark::kMillisecond);
  for (const char* example : {"rock.png", "grass_blades.png"}) {
    WithSpread(benchmark::RegisterBenchmark((std::string("start_up_example/") + example).c_str(), BM_StartUpWithExample,
                                 std::string(WANGTILES_SOURCE_DIR) + "/tests/fixtures/textures/" + example))
        ->Iterations(3)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond);
  }
  MedianReporter reporter(PrintMedians);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
