#include "sources/IRCTyping.h"

namespace IRCTyping {

namespace {

constexpr std::uint32_t rgb(int r, int g, int b) { return std::uint32_t(r) | std::uint32_t(g) << 8 | std::uint32_t(b) << 16; }

constexpr std::uint32_t kPalette[16] = {rgb(255, 255, 255), rgb(0, 0, 0),       rgb(0, 0, 128),     rgb(0, 128, 0),
                                        rgb(255, 0, 0),     rgb(128, 128, 0),   rgb(128, 0, 128),   rgb(255, 192, 0),
                                        rgb(255, 255, 0),   rgb(0, 255, 0),     rgb(0, 192, 192),   rgb(0, 255, 255),
                                        rgb(0, 0, 255),     rgb(255, 192, 192), rgb(128, 128, 128), rgb(192, 192, 192)};

bool digitAt(const QString& s, qsizetype i) { return i < s.size() && s[i] >= QLatin1Char('0') && s[i] <= QLatin1Char('9'); }

Typed ctcp(const QString& text) {
  const QString rest = text.mid(6).trimmed();
  const qsizetype blank = rest.indexOf(QLatin1Char(' '));
  if (blank < 0) return {text, {}};
  return {text, QStringLiteral("PRIVMSG ") + rest.left(blank) + QStringLiteral(" :") + QChar(1) +
                    rest.mid(blank + 1).trimmed() + QChar(1)};
}

}  // namespace

Typed TypedLine(const QString& text, bool privateOn, const QString& privateDest, const QString& userName,
                const QString& channel) {
  if (text.startsWith(QLatin1String("/CTCP "), Qt::CaseInsensitive)) return ctcp(text);
  if (text.startsWith(QLatin1Char('/'))) return {text.mid(1), text.mid(1)};
  if (privateOn)
    return {QLatin1Char('<') + userName + QLatin1Char(':') + privateDest + QStringLiteral("> ") + text,
            QStringLiteral("PRIVMSG ") + privateDest + QStringLiteral(" :") + text};
  return {QLatin1Char('<') + userName + QStringLiteral("> ") + text,
          QStringLiteral("PRIVMSG #") + channel + QStringLiteral(" :") + text};
}

QString NickOfLine(const QString& line) {
  const qsizetype close = line.indexOf(QLatin1Char('>'));
  if (!line.startsWith(QLatin1Char('<')) || close < 0) return {};
  const QString name = line.mid(1, close - 1);
  return name.left(name.indexOf(QLatin1Char(':')) < 0 ? name.size() : name.indexOf(QLatin1Char(':')));
}

std::vector<Segment> ColourSegments(const QString& line, std::uint32_t defaultColour) {
  std::vector<Segment> out;
  std::uint32_t colour = defaultColour;
  QString pending;
  for (qsizetype i = 0; i < line.size(); ++i) {
    if (line[i].unicode() != 3) {
      pending += line[i];
      continue;
    }
    out.push_back({pending, colour});
    pending.clear();
    if (!digitAt(line, i + 1)) {
      colour = defaultColour;
      continue;
    }
    qsizetype j = i + 1;
    int code = line[j++].digitValue();
    if (digitAt(line, j)) code = code * 10 + line[j++].digitValue();
    if (j < line.size() && line[j] == QLatin1Char(',')) {
      ++j;
      for (int k = 0; k < 2 && digitAt(line, j); ++k) ++j;
    }
    colour = IRCColor(code);
    i = j - 1;
  }
  if (!pending.isEmpty()) out.push_back({pending, colour});
  return out;
}

std::uint32_t IRCColor(int code) { return code >= 0 && code < 16 ? kPalette[code] : 0; }

}  // namespace IRCTyping
