#pragma once

// Runs the registered Google benchmarks as the console shows them, then
// prints each one's time and counters as name=value lines, the figures the
// goals are judged by: the median of repeated runs, else the run itself, in
// the benchmark's own unit (BM_Open500k_ms=391.2, BM_Clear_200000_stall_ms=16).
// Returns nonzero when a benchmark reported an error.

#include "bench/support/BenchSize.h"
#include "bench/support/CNumbers.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace bench_support {

class GoalReporter : public benchmark::ConsoleReporter {
 public:
  // Coloured only on a terminal: the goal lines are read from the output.
  GoalReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) failed_ = true;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type != Run::RT_Iteration && !median) continue;
      // The function and its arguments, without the run's settings (iterations:3).
      const std::string& args = run.run_name.args;
      const std::string name = Sanitized(run.run_name.function_name + (args.empty() ? "" : "_" + args));
      if (median) medians_.insert(name);
      else if (medians_.count(name)) continue;
      Goal& goal = goals_[name];
      if (goal.order == 0) goal.order = ++count_;
      goal.line = name + '_' + benchmark::GetTimeUnitString(run.time_unit) + '=' + Number(run.GetAdjustedRealTime());
      for (const auto& [counter, value] : run.counters) goal.line += '\n' + name + '_' + Sanitized(counter) + '=' + Number(value);
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // The goal lines, in the order the benchmarks ran.
  void PrintGoals() const {
    std::vector<const Goal*> ordered(goals_.size());
    std::size_t i = 0;
    for (const auto& [name, goal] : goals_) ordered[i++] = &goal;
    std::sort(ordered.begin(), ordered.end(), [](const Goal* a, const Goal* b) { return a->order < b->order; });
    std::fflush(stdout);
    for (const Goal* goal : ordered) std::printf("%s\n", goal->line.c_str());
    std::fflush(stdout);
  }

  bool failed() const { return failed_; }

 private:
  struct Goal {
    int order = 0;
    std::string line;
  };

  static std::string Sanitized(std::string s) {
    for (char& c : s)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') c = '_';
    return s;
  }
  static std::string Number(double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6g", v);
    return buffer;
  }

  std::map<std::string, Goal> goals_;
  std::set<std::string> medians_;
  int count_ = 0;
  bool failed_ = false;
};

// benchmark::Initialize, RunSpecifiedBenchmarks and Shutdown, with the goal
// lines printed at the end. At the tiny size each benchmark runs briefly.
inline int RunBenchmarks(int argc, char** argv) {
  CNumbers();
  std::vector<char*> args(argv, argv + argc);
  char briefly[] = "--benchmark_min_time=0.001";
  if (Tiny()) args.insert(args.begin() + 1, briefly);
  int count = int(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  GoalReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  reporter.PrintGoals();
  return reporter.failed() ? 1 : 0;
}

}  // namespace bench_support
