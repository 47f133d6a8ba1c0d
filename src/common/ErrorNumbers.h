#pragma once

#include "platform/RuntimeError.h"

#include <QString>

#include <exception>
#include <type_traits>
#include <utility>

namespace Common {

void ReportError(int number, const QString& name);

// Runs a procedure body, trapping every failure: it is reported under the
// procedure's name (a text, or a callable giving it, so a step counter can be
// read at the time of failure) and the fallback is returned.
template <class Name, class Result, class Body>
Result Trap(Name&& name, Result fallback, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    const int number = CurrentErrorNumber();
    try {
      if constexpr (std::is_invocable_v<Name>)
        ReportError(number, name());
      else
        ReportError(number, QString(name));
    } catch (...) {
    }
    return fallback;
  }
}

template <class Name, class Body>
void Trap(Name&& name, Body&& body) noexcept {
  try {
    std::forward<Body>(body)();
  } catch (...) {
    const int number = CurrentErrorNumber();
    try {
      if constexpr (std::is_invocable_v<Name>)
        ReportError(number, name());
      else
        ReportError(number, QString(name));
    } catch (...) {
    }
  }
}

}  // namespace Common
