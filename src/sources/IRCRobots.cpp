/*
 * Splits a message prefix at its "!" and tries the listed entries in turn, the nick by nickMatches
 * and the pin, where there is one, by whereMatches; the first entry that fits decides.
 */
#include "sources/IRCRobots.h"

#include <QRegularExpression>
#include <QStringList>

namespace IRCRobots {
namespace {

bool nickMatches(const QString& pattern, const QString& nick) {
  // A lone "*" leaves an empty prefix and matches no nick.
  if (pattern.endsWith(QLatin1Char('*')))
    return nick.startsWith(pattern.chopped(1), Qt::CaseInsensitive) && pattern.size() > 1;
  return nick.compare(pattern, Qt::CaseInsensitive) == 0;
}

bool whereMatches(const QString& pattern, const QString& where) {
  const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern), QRegularExpression::CaseInsensitiveOption);
  return re.match(where).hasMatch();
}

}  // namespace

bool IsRobot(const QString& prefix, const QString& robots) {
  // A prefix without "!user@host" names a server, not a user.
  const qsizetype bang = prefix.indexOf(QLatin1Char('!'));
  if (bang <= 0) return false;
  const QString nick = prefix.left(bang);
  const QString where = prefix.mid(bang + 1);
  const QString named = robots.trimmed().isEmpty() ? QLatin1String(kDefault) : robots;
  static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
  for (const QString& entry : named.split(separators, Qt::SkipEmptyParts)) {
    const qsizetype pin = entry.indexOf(QLatin1Char('!'));
    if (!nickMatches(pin < 0 ? entry : entry.left(pin), nick)) continue;
    // A pin that fails only passes over this entry: with "DXS!a@x DXS", a DXS from b@y is still
    // taken by the second.
    if (pin < 0 || whereMatches(entry.mid(pin + 1), where)) return true;
  }
  return false;
}

}  // namespace IRCRobots
