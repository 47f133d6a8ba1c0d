#include "common/RepeatCount.h"

namespace Common {

qint64 RepeatCount::Note(const QString& key) {
  const bool known = counts_.contains(key);
  const QString k = known || counts_.size() < kMaxKeys ? key : QStringLiteral("(others)");
  return ++counts_[k];
}

bool RepeatCount::Said(qint64 count) {
  if (count < 1) return false;
  while (count % 10 == 0) count /= 10;
  return count == 1;
}

}  // namespace Common
