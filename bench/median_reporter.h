// The benchmarks' console output: Google Benchmark's usual table, then a summary the benchmark
// prints from the median of each case over its repetitions (its name and counters).
#pragma once
#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

struct CaseMedian {
  std::string name;
  benchmark::UserCounters counters;
};

class MedianReporter : public benchmark::ConsoleReporter {
 public:
  using PrintSummary = std::function<void(const std::vector<CaseMedian>&)>;
  explicit MedianReporter(PrintSummary printSummary) : printSummary_(std::move(printSummary)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && !run.error_occurred)
        medians_.push_back({run.run_name.str(), run.counters});
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    printSummary_(medians_);
  }

 private:
  PrintSummary printSummary_;
  std::vector<CaseMedian> medians_;
};
