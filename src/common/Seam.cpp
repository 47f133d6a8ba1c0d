/*
 * Keeps the list of living seams that start-up checks for ungiven ones.
 */
#include "common/Seam.h"

#include <QtGlobal>

#include <algorithm>
#include <vector>

namespace {

// Built on first use, because seams in other files may be constructed before this file's own
// statics; it also outlives every static seam that registers in it.
std::vector<const SeamBase*>& listed() {
  static std::vector<const SeamBase*> seams;
  return seams;
}

}  // namespace

SeamBase::SeamBase(const char* name) : name_(name) { listed().push_back(this); }

SeamBase::~SeamBase() {
  auto& seams = listed();
  seams.erase(std::remove(seams.begin(), seams.end(), this), seams.end());
}

void SeamBase::missing() const { qFatal("%s was never given: the composition root gives it before it is asked", name_); }

namespace Seams {

QStringList Ungiven() {
  QStringList names;
  for (const SeamBase* seam : listed())
    if (!seam->given()) names << QString::fromLatin1(seam->name());
  return names;
}

}  // namespace Seams
