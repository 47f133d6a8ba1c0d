/*
 * Turns one received IRC line into an Outcome: replies to send, text to show, a spot, a solar
 * report or a talk alert. It performs none of these itself. HandleLine splits off prefix, command
 * and parameters, dispatch picks the case by command, and privmsg passes robot messages on the
 * configured channel to robotLine, which reads them as solar data, spots or plain text. The step
 * number records how far a line got. A line that breaks the expected form throws Malformed, which
 * HandleLine catches and turns into a flagged Outcome.
 */
#include "sources/IRCLineHandler.h"
#include "platform/Characters.h"

#include "common/LocaleInfo.h"
#include "common/UTC.h"
#include "common/ValueTests.h"
#include "intake/SpotLineTokenizer.h"
#include "platform/DateValue.h"
#include "recording/SpotRecording.h"
#include "reference/DXCCDatabaseModule.h"
#include "reference/OriginRegions.h"
#include "reference/SubBandTable.h"
#include "sources/ClusterLineParser.h"
#include "sources/IRCRobots.h"
#include "sources/IRCTyping.h"

#include <QDate>

namespace IRCLineHandler {

namespace {

using namespace ClusterModule;

// Longer callsigns are cut to this length in robotSpot, which moves the tail to the front of the
// notes when the line has any.
constexpr int kMaxCallsign = 12;

// Carries the step at which the line failed; HandleLine copies it into the Outcome, so a new throw
// needs a number that tells its place apart.
struct Malformed {
  int step;
};

// The part before "!" of a prefix; a prefix without one names no nick.
QString nickOf(const QString& prefix, int step) {
  const qsizetype bang = prefix.indexOf(QLatin1Char('!'));
  if (bang < 0) throw Malformed{step};
  return prefix.left(bang);
}

// The text after the first blank's next character (the ":" of a trailing parameter).
QString afterBlank(const QString& params, int skip, int step) {
  // A skip of 2 drops the blank and the colon: "#chan :hello" has its blank at 5 and gives
  // "hello". A skip of 1 drops just the blank. If nothing follows, the result is empty, not an
  // error.
  const qsizetype blank = params.indexOf(QLatin1Char(' '));
  if (blank < 0) throw Malformed{step};
  return params.mid(blank + skip);
}

QString utcStamp(double now, const QString& separator) {
  // Hour and minute are padded to two digits each, so 9:05 gives "0905". The caller adds the "Z".
  const DateValue::Parts p = DateValue::ToParts(now);
  return QDate(p.year, p.month, p.day).toString(LocaleInfo::GetShortDateFormat()) + separator +
         QStringLiteral("%1%2").arg(p.hour, 2, 10, QLatin1Char('0')).arg(p.minute, 2, 10, QLatin1Char('0'));
}

// Tokens count from 1. A position beyond TokenCount gives 0, so shape tests on short lines need no
// length check of their own.
int kind(const TelnetParseRecord& rec, int k) { return k >= 1 && k <= rec.TokenCount ? rec.TokenKind[k] : 0; }

std::optional<int> intOf(const QString& text) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  return ok ? std::optional<int>(v) : std::nullopt;
}

// "5 Mar 2024 x21 I 150 A 8 K 2": the solar report of a day and hour, in the year it last was that month.
std::optional<SolarReport> privateSolar(const QString& text, double now) {
  TelnetParseRecord rec;
  Parse(text, kSpotLineMode, rec);
  // In the example above, "I", "A" and "K" are tokens 5, 7 and 9 and their values 6, 8 and 10. The
  // year in token 3 is not looked at.
  const auto word = [&](int k, const char* w) { return kind(rec, k) == kWordToken && rec.Token[k].toUpper() == QLatin1String(w); };
  if (!(word(5, "I") && word(7, "A") && word(9, "K") && kind(rec, 1) == kIntegerToken && kind(rec, 2) == kWordToken &&
        kind(rec, 4) == kWordToken && kind(rec, 6) == kIntegerToken && kind(rec, 8) == kIntegerToken &&
        kind(rec, 10) == kIntegerToken))
    return std::nullopt;
  if (!ClusterLineParser::ReasonableSolarData(rec.Token[6], rec.Token[8], rec.Token[10])) return std::nullopt;
  const int day = intOf(rec.Token[1]).value_or(0);
  if (day < 1 || day > 31) return std::nullopt;
  int month = 0;
  for (int m = 1; m <= 12 && !month; ++m)
    if (Common::MonthName(m).toUpper() == rec.Token[2].toUpper()) month = m;
  if (!month) return std::nullopt;
  // Skips the first character of token 4, so "x21" gives 21. Hour 24 is accepted as well as 0.
  const std::optional<int> hour = intOf(rec.Token[4].mid(1, 2));
  if (!hour || *hour < 0 || *hour > 24) return std::nullopt;
  const DateValue::Parts t = DateValue::ToParts(now);
  // A month later than the current one must belong to last year: "Dec" read in January 2025 gives
  // December 2024. A day the month does not have, such as 30 February, is refused next.
  const QDate date(month > t.month ? t.year - 1 : t.year, month, day);
  if (!date.isValid()) return std::nullopt;
  SolarReport r;
  // These dereferences rely on the integer kinds and the value check above, so keep those tests
  // first.
  r.SFI = std::int16_t(*intOf(rec.Token[6]));
  r.A = std::int16_t(*intOf(rec.Token[8]));
  r.K = std::int16_t(*intOf(rec.Token[10]));
  r.FromListing = true;
  r.Received = now;
  r.Date = DateValue::FromParts({date.year(), date.month(), date.day(), 0, 0, 0});
  r.Hour = std::int16_t(*hour);
  return r;
}

// Expects the shape robotLine has tested: source, frequency and callsign in tokens 1 to 3, the
// time in the last token and notes between. It also rewrites the time token in rec.
SpotQueueEntry robotSpot(const QString& spotText, TelnetParseRecord& rec, const Context& ctx, const QString& channel) {
  const int n = rec.TokenCount;
  SpotQueueEntry e;
  const QString call = rec.Token[3].toUpper();
  e.Callsign = Characters::Left(call, kMaxCallsign);
  const ClusterLineParser::Frequency f = ClusterLineParser::FrequencyOf(rec.Token[2]);
  e.Freq = f.text;
  // "1230" becomes "1230Z"; a longer "001230" becomes "001230Z" and keeps its last five
  // characters, "1230Z".
  QString time = rec.Token[n].toUpper() + QLatin1Char('Z');
  if (time.size() > 5) time = time.right(5);
  // Written back so that ReadNotes, which gets the same record, meets the finished time as a word.
  rec.Token[n] = time;
  rec.TokenKind[n] = kWordToken;
  e.SpotTime = time;
  e.SpotDate = ClusterLineParser::SpotDateFor(time, ctx.now);
  e.Source = rec.Token[1].toUpper();
  e.Net = channel;
  e.Band = GetBandNameForFreq(f.kHz);
  // With exactly four tokens the time follows the callsign directly, and there are no notes to
  // take.
  QString notes = n > 4 ? IRCNoteTrim(ClusterLineParser::TextBetween(spotText, rec, 3, n)) : QString();
  // Nothing of an over-long callsign is lost: its tail leads the notes.
  if (call.size() > kMaxCallsign && n > 4) notes = IRCNoteTrim(call.mid(kMaxCallsign) + QLatin1Char(' ') + notes);
  e.Notes = notes.isEmpty() ? QStringLiteral(" ") : notes;
  ClusterLineParser::ReadNotes(e, f.kHz, rec, 4, n, false);
  // Set after ReadNotes, so this value stands whatever the notes held.
  e.SNR = -9999;
  // The operator's own spots take the configured location; others get an origin looked up from the
  // source's callsign and the notes.
  if (e.Source == Common::CleanCallsign(ctx.myCallsign))
    e.Origin = SpotDatabaseModule::GetOriginString(ctx.operatorLocation);
  else
    e.Origin = DXCCDatabaseModule::OriginString(DXCCDatabaseModule::GetOrigin(rec.Token[1], e.Notes, false));
  e.Valid = true;
  return e;
}

void robotLine(Outcome& o, const QString& line, const QString& nick, const QString& params, const Context& ctx,
               const QString& channel) {
  o.step = 7;
  const qsizetype comma = params.indexOf(QLatin1Char(','));
  // A robot's colours and styles are for the window; a spot takes the plain text.
  const QString spotText = IRCTyping::StripFormatting(comma >= 0 ? params.mid(comma + 3) : params.mid(2));
  TelnetParseRecord rec;
  Parse(spotText, kSpotLineMode, rec);
  const int n = rec.TokenCount;
  if (kind(rec, 1) == kWordToken && rec.Token[1].toUpper() == QLatin1String("WWV") && n >= 10) {
    o.step = 8;
    // Such a line ends here with nothing shown; step 8 is the one trace it leaves.
    if (kind(rec, 6) != kIntegerToken || kind(rec, 8) != kIntegerToken || kind(rec, 10) != kIntegerToken) return;
    // Values that are refused still reach the window as the raw line, less its leading colon.
    if (const auto r = ClusterLineParser::SolarFromWWVLine(rec, ctx.now))
      o.solar = r;
    else
      o.shown.push_back({line.mid(1), kStatus, false});
    return;
  }
  // The frequency must be a decimal token. A line with a whole number there is shown as text, not
  // taken as a spot.
  if (kind(rec, 1) == kWordToken && kind(rec, 2) == kDecimalToken && kind(rec, 3) == kWordToken && n >= 4) {
    o.step = 9;
    o.spot = robotSpot(spotText, rec, ctx, channel);
    return;
  }
  o.shown.push_back({QLatin1Char('<') + nick + QStringLiteral("> ") + afterBlank(params, 2, 7), kReceived, true});
}

void privmsg(Outcome& o, const QString& line, const QString& prefix, const QString& params, const Context& ctx,
             const QString& channel) {
  o.step = 5;
  const qsizetype bang = prefix.indexOf(QLatin1Char('!'));
  // An absent "!" leaves the nick empty here instead of throwing as nickOf does, so a message from
  // a server can still be shown.
  const QString nick = bang < 0 ? QString() : prefix.left(bang);
  const QString own = QLatin1Char('#') + channel;
  // Spots come only from the robots, and only on the configured channel.
  if (IRCRobots::IsRobot(prefix, ctx.robots) && params.toUpper().startsWith(own.toUpper() + QStringLiteral(" :")))
    return robotLine(o, line, nick, params, ctx, channel);
  o.step = 6;
  const QString target = params.left(params.indexOf(QLatin1Char(' ')));
  const QString text = afterBlank(params, 2, 6);
  if (target.compare(own, Qt::CaseInsensitive) == 0) {
    o.shown.push_back({QLatin1Char('<') + nick + QStringLiteral("> ") + text, kReceived, true});
    return;
  }
  // The assignment is intended: a report is kept in the Outcome and ends the search, while an
  // empty result leaves solar unset.
  if ((o.solar = privateSolar(text, ctx.now))) {
    o.shown.push_back({QLatin1Char('<') + nick + QStringLiteral("> ") + text, kReceived, true});
    return;
  }
  const QString shown = QLatin1Char('<') + nick + QLatin1Char(':') + target + QStringLiteral("> ") + text;
  // The blank test matters because nick may be empty too; without it, a sender without a nick
  // would match an unset robot name and raise no alert.
  if (!ctx.robot.trimmed().isEmpty() && nick.compare(ctx.robot.trimmed(), Qt::CaseInsensitive) == 0) {
    o.shown.push_back({shown, kReceived, true});
    return;
  }
  o.shown.push_back({shown, kPrivate, true});
  o.talkAlert = true;
}

// Commands are matched by their beginning, in capitals, and in this order. MODE and TOPIC are
// recognised so that they show nothing instead of falling through to the last branch.
void dispatch(Outcome& o, const QString& line, const QString& prefix, const QString& command, const QString& params,
              const Context& ctx, const QString& channel) {
  o.step = 4;
  const QString c = command.toUpper();
  const auto status = [&](const QString& text) { o.shown.push_back({text, kStatus, false}); };
  if (c.startsWith(QLatin1String("PING"))) {
    // The reply repeats the parameter without its first character: ":server" gives "PONG server".
    o.send << QStringLiteral("PONG ") + params.mid(1);
  } else if (c.startsWith(QLatin1String("NICK"))) {
    status(nickOf(prefix, 4) + QStringLiteral(" is now ") + params.mid(1));
  } else if (c.startsWith(QLatin1String("NOTICE"))) {
    status(afterBlank(params, 2, 4));
  } else if (c.startsWith(QLatin1String("QUIT"))) {
    status(nickOf(prefix, 4) + QStringLiteral(" has quit"));
  } else if (c.startsWith(QLatin1String("JOIN"))) {
    const QString nick = nickOf(prefix, 4);
    status(nick.compare(ctx.myCallsign.trimmed(), Qt::CaseInsensitive) == 0
               ? nick + QStringLiteral(" has joined @ ") + utcStamp(ctx.now, QStringLiteral(" ")) + QLatin1Char('Z')
               : nick + QStringLiteral(" has joined"));
  } else if (c.startsWith(QLatin1String("PART"))) {
    status(nickOf(prefix, 4) + QStringLiteral(" has parted"));
  } else if (c.startsWith(QLatin1String("MODE")) || c.startsWith(QLatin1String("TOPIC"))) {
  } else if (Common::IsInteger(command)) {
    // Numeric replies lose just their first parameter and the blank: "nick :End of list" is shown
    // as ":End of list".
    status(afterBlank(params, 1, 4));
  } else if (c.startsWith(QLatin1String("PRIVMSG"))) {
    privmsg(o, line, prefix, params, ctx, channel);
  } else {
    status((prefix.isEmpty() ? QString() : prefix + QLatin1Char(' ')) + command + QLatin1Char(' ') + params);
  }
}

}  // namespace

// No-break spaces inside the note are removed, not turned into blanks, so two words joined by one
// run together.
QString IRCNoteTrim(const QString& note) {
  QString t = note.trimmed();
  t.remove(QChar(160));
  return t.trimmed();
}

Outcome HandleLine(const QString& line, const Context& ctx) {
  Outcome o;
  QString channel = ctx.channel;
  // The rest of the code adds the "#" itself, so "#spots" becomes "spots" here, and the shortened
  // name is handed back in o.channel.
  if (channel.startsWith(QLatin1Char('#')) && channel.size() > 1) {
    channel = channel.mid(1);
    o.channel = channel;
  }
  // Tested on the raw line before any parsing, so a line that later proves malformed still
  // triggers the join.
  if (ctx.joinPending && line.contains(QLatin1String("MOTD"))) {
    o.send << QStringLiteral("JOIN :#") + channel;
    o.joined = true;
  }
  try {
    o.step = 2;
    // ":nick!user@host PRIVMSG #chan :hi" splits into the prefix "nick!user@host", the command
    // "PRIVMSG" and the parameters "#chan :hi".
    QString prefix, rest = line;
    if (line.startsWith(QLatin1Char(':'))) {
      const qsizetype blank = line.indexOf(QLatin1Char(' '));
      if (blank < 0) throw Malformed{2};
      prefix = line.mid(1, blank - 1);
      rest = line.mid(blank + 1);
    }
    o.step = 3;
    const qsizetype blank = rest.indexOf(QLatin1Char(' '));
    const QString command = blank < 0 ? rest : rest.left(blank);
    const QString params = blank < 0 ? QString() : rest.mid(blank + 1);
    dispatch(o, line, prefix, command, params, ctx, channel);
  } catch (const Malformed& m) {
    o.malformed = true;
    o.step = m.step;
    // Partial results are dropped so that a broken line shows and records nothing. The send list
    // and joined are kept, because a JOIN queued above is still to go out.
    o.shown.clear();
    o.spot.reset();
    o.solar.reset();
    o.talkAlert = false;
  }
  return o;
}

}  // namespace IRCLineHandler
