// Start-up side by side in one run, with a cold shader cache (an empty one for each run, as on a
// first run) and a warm one: the program from its start to its end after two frames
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
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/median_reporter.h"

extern char** environ;

namespace {

// Runs `argv` to its end with its output discarded; its wall-clock seconds, or -1 when it could
// not be started or did not end with status 0.
// With `cacheDir`, the process's Mesa shader cache is that folder (an empty one: a first run).
double RunSeconds(std::vector<const char*> argv, const std::string& cacheDir = {}) {
  argv.push_back(nullptr);
  std::vector<std::string> variables;
  for (char** v = environ; *v; ++v)
    if (std::strncmp(*v, "MESA_SHADER_CACHE_DIR=", 22) != 0) variables.emplace_back(*v);
  if (!cacheDir.empty()) variables.push_back("MESA_SHADER_CACHE_DIR=" + cacheDir);
  std::vector<char*> envp;
  for (std::string& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char**>(argv.data()),
                            cacheDir.empty() ? environ : envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// An empty folder of its own for each cold run, gone after it.
struct EmptyCacheDir {
  std::string path;
  EmptyCacheDir() {
    char name[] = "/tmp/wangtiles_shader_cache_XXXXXX";
    if (mkdtemp(name)) path = name;
  }
  ~EmptyCacheDir() {
    if (!path.empty()) std::filesystem::remove_all(path);
  }
};

// state.range(0): 1 for a cold shader cache (an empty folder for each run of each program), 0 for
// the warm one the runs before left.
void BM_StartUp(benchmark::State& state) {
  const bool cold = state.range(0) == 1;
  double program = 0, bare = 0;
  for (auto _ : state) {
    const EmptyCacheDir programCache, bareCache;
    const std::string programDir = cold ? programCache.path : std::string(), bareDir = cold ? bareCache.path : std::string();
    double p = RunSeconds({WANGTILES_BIN, "quitafterframe:1", "forcehal", "noerrormsgboxes"}, programDir);
    double b = RunSeconds({BARE_WINDOW_BIN, "640", "480"}, bareDir);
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
  WithSpread(benchmark::RegisterBenchmark("start_up/cold", BM_StartUp))
      ->Arg(1)
      ->Iterations(5)
      ->Repetitions(7)
      ->ReportAggregatesOnly(true)
      ->Unit(benchmark::kMillisecond);
  WithSpread(benchmark::RegisterBenchmark("start_up/warm", BM_StartUp))
      ->Arg(0)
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
