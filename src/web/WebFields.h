#pragma once

#include <QString>
#include <QVariant>

// One fixed-width cell of the spots page's preformatted table: the column's
// caption for the header line, or an entry's value cut or filled to the
// column's width, so the columns line up in a monospaced font. The width
// counts the characters before escaping.
namespace WebServerModule {

// `value` is the entry's field (ignored for a title); a Null value is an
// empty text placed in the column's width.
QString DisplayField(const QString& fieldName, bool smallPage, bool title, const QVariant& value = {});
// The same cell as a box of its width in the font's character width, so that a
// wide character (an emoji, a CJK ideograph) cannot move the columns after it.
QString DisplayCell(const QString& fieldName, bool smallPage, bool title, const QVariant& value = {});

// The operator's region fields that the full page may show as a column.
bool IsRegionField(const QString& fieldName);

}  // namespace WebServerModule
