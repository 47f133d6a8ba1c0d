#pragma once

#include <QString>

#include <functional>

namespace Common {

// A message as it is drawn where its lines wrap: a path or address that fits
// on one line is kept whole (a word joiner after each "/" and "-", which the
// line breaker would otherwise break after), so it moves to the next line
// rather than split at a folder or inside a dated file name. A path in double
// quotes may hold blanks, which become no-break spaces. A word wider than
// `width` still wraps where it can.
// `advance` measures a word as the label's font draws it.
QString UnbrokenPaths(const QString& text, int width, const std::function<int(const QString&)>& advance);

}  // namespace Common
