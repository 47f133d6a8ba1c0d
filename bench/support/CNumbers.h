#pragma once

// Goal lines (name=value) are read by bench/check-goals and compared between
// runs in C form, and Google Benchmark reads its flags (--benchmark_min_time)
// so; but a Qt application sets the C library's numbers to the locale's
// ("7611,95" under de_DE). The programs never write or read a number through
// the C library, so a benchmark takes the C form back once its application
// is made, whatever locale it measures under.

#include <clocale>

namespace bench_support {

inline void CNumbers() { std::setlocale(LC_NUMERIC, "C"); }

}  // namespace bench_support
