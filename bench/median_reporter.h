// The benchmarks' console output: the load average before and after, Google Benchmark's usual
// table, then a summary the benchmark prints from the median of each case over its repetitions
// (its name and counters) with their spread (the least and the greatest repetition).
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// The machine's load average over 1, 5 and 15 minutes on one line; `when` names the moment.
inline void PrintLoadAverage(const char* when) {
  double load[3];
  if (getloadavg(load, 3) == 3) std::printf("load average %s: %.2f %.2f %.2f\n", when, load[0], load[1], load[2]);
  std::fflush(stdout);
}

// "median (least..greatest)", with `format` for each figure.
inline std::string FormatSpread(double median, double least, double most, const char* format = "%.2f") {
  const std::string f = std::string(format) + " (" + format + ".." + format + ")";
  char text[96];
  std::snprintf(text, sizeof text, f.c_str(), median, least, most);
  return text;
}

// The same of a series of rounds.
inline std::string MedianWithSpread(std::vector<double> values, const char* format = "%.2f") {
  if (values.empty()) return "-";
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  const double median = n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
  return FormatSpread(median, values.front(), values.back(), format);
}

struct CaseMedian {
  std::string name;
  benchmark::UserCounters counters;      // medians over the repetitions
  benchmark::UserCounters least, most;  // the spread over them

  // counter's "median (least..greatest)"; "-" when the case has no such counter.
  std::string WithSpread(const std::string& counter, const char* format = "%.2f") const {
    auto m = counters.find(counter), l = least.find(counter), g = most.find(counter);
    if (m == counters.end() || l == least.end() || g == most.end()) return "-";
    return FormatSpread(double(m->second), double(l->second), double(g->second), format);
  }
};

// Adds the least and the greatest repetition to a case's aggregates, which the summary reads.
inline benchmark::internal::Benchmark* WithSpread(benchmark::internal::Benchmark* b) {
  return b
      ->ComputeStatistics("least", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
      ->ComputeStatistics("most", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });
}

class MedianReporter : public benchmark::ConsoleReporter {
 public:
  using PrintSummary = std::function<void(const std::vector<CaseMedian>&)>;
  explicit MedianReporter(PrintSummary printSummary) : printSummary_(std::move(printSummary)) {}

  bool ReportContext(const Context& context) override {
    PrintLoadAverage("before");
    return ConsoleReporter::ReportContext(context);
  }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Aggregate || run.error_occurred) continue;
      CaseMedian& c = CaseNamed(run.run_name.str());
      if (run.aggregate_name == "median") c.counters = run.counters;
      if (run.aggregate_name == "least") c.least = run.counters;
      if (run.aggregate_name == "most") c.most = run.counters;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    if (printSummary_) printSummary_(medians_);
    PrintLoadAverage("after");
  }

 private:
  CaseMedian& CaseNamed(const std::string& name) {
    for (CaseMedian& c : medians_)
      if (c.name == name) return c;
    medians_.push_back({name, {}, {}, {}});
    return medians_.back();
  }

  PrintSummary printSummary_;
  std::vector<CaseMedian> medians_;
};

// A benchmark program's main without a summary of its own: the usual table between the load
// averages.
inline int RunBenchmarksWithLoadAverage(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  MedianReporter reporter(nullptr);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
