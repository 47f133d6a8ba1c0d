/*
 * GoogleTest finds these overloads by argument-dependent lookup, so they stand in the global
 * namespace where Qt's types live.
 */
#pragma once

#include <QString>
#include <QVariant>

#include <optional>
#include <ostream>

// Readable GoogleTest failure messages for Qt values.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QByteArray& b, std::ostream* os) { *os << '"' << b.toStdString() << '"'; }
inline void PrintTo(const QVariant& v, std::ostream* os) {
  // An invalid variant counts as null too and has no type name to stream.
  if (v.isNull())
    *os << "Null";
  else
    *os << v.typeName() << '(' << v.toString().toStdString() << ')';
}
