#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// A back-and-forward history of at most 64 entries, as a browser keeps one.
// The cursor stands just after the entry shown last (0: empty). Recording
// drops the entries ahead of the cursor, and the oldest one once 64 are held;
// a step moves the cursor and hands back the entry to show. Nothing compares
// entries: the same one recorded twice stands twice.
template <class Entry>
class BrowseHistory {
 public:
  static constexpr int kEntries = 64;

  void clear() {
    for (Slot& s : slots_) s.valid = false;
    cursor_ = 0;
  }

  void record(const Entry& entry) {
    if (cursor_ == kEntries) {
      for (int i = 0; i < kEntries - 1; ++i) slots_[i] = slots_[i + 1];
      cursor_ = kEntries - 1;
    }
    slots_[cursor_] = {true, entry};
    ++cursor_;
    for (int i = cursor_; i <= kEntries; ++i) slots_[i].valid = false;
  }

  bool canStepBack() const { return cursor_ > 1; }
  bool canStepForward() const { return slots_[cursor_].valid; }

  // The older entry to show, the cursor already moved; nothing at the oldest.
  std::optional<Entry> stepBack() {
    if (!canStepBack()) return std::nullopt;
    --cursor_;
    return slots_[cursor_ - 1].entry;
  }
  std::optional<Entry> stepForward() {
    if (!canStepForward()) return std::nullopt;
    return slots_[cursor_++].entry;
  }

  int cursor() const { return cursor_; }
  int size() const {
    int n = 0;
    while (n < kEntries && slots_[n].valid) ++n;
    return n;
  }
  // The entry shown last; nothing while empty.
  std::optional<Entry> current() const {
    if (cursor_ == 0) return std::nullopt;
    return slots_[cursor_ - 1].entry;
  }
  Entry at(int slot) const { return slots_[slot].entry; }

 private:
  struct Slot {
    bool valid = false;
    Entry entry{};
  };
  // One slot more than entries: the always-empty one the forward test reads at 64.
  std::array<Slot, kEntries + 1> slots_{};
  int cursor_ = 0;
};

// An activated spot, by its Index.
struct SpotHistoryEntry {
  std::int32_t spotIndex = 0;
};

// An applied filter with the four filter boxes as they stood.
struct FilterHistoryEntry {
  QString filterExpression;
  QString filterCaption;
  bool standAlone = false;
  bool ageCheck = false, lotwCheck = false, eqslCheck = false, marathonNeedCheck = false;
};
