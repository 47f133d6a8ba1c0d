/*
 * Gathers the operating system's name, kernel build counter and word length into one record that
 * lasts as long as the process, and hands them out through small getters. GetOSVersion fills the
 * record from uname and from the PRETTY_NAME line of the os-release file, which it reads through
 * the Registry functions below. Until it has run, the getters return the defaults in Facts. The
 * record has no lock, so it is to be filled before other threads read it.
 */
#include "common/OSFacts.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"

#include <QFile>
#include <QRegularExpression>

#include <optional>
#include <sys/utsname.h>

namespace {

struct Facts {
  QString name = QStringLiteral("Unknown");
  std::int32_t build = 0;
  std::int16_t wordLength = 16;
  QString osRelease = QStringLiteral("/etc/os-release");
};

Facts& facts() {
  static Facts f;
  return f;
}

struct KeyValue {
  QString key, value;
};

// Takes the first line whose key contains the search text, so "NAME" also finds "PRETTY_NAME" if
// that line comes first. An empty search text or a file that cannot be opened gives nothing.
std::optional<KeyValue> findKey(const QString& file, const QString& search) {
  QFile f(file);
  if (search.isEmpty() || !f.open(QIODevice::ReadOnly | QIODevice::Text)) return std::nullopt;
  while (!f.atEnd()) {
    const QString line = QString::fromUtf8(f.readLine()).trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    // Skips a line with no "=" and one that has nothing before it.
    if (eq <= 0) continue;
    const QString key = line.left(eq).trimmed();
    if (!key.contains(search, Qt::CaseSensitive)) continue;
    QString value = line.mid(eq + 1).trimmed();
    // The length check keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
        value.back() == value.front())
      value = value.mid(1, value.size() - 2);
    return KeyValue{key, value};
  }
  return std::nullopt;
}

// "x86_64" and "aarch64" match by their digits; s390x is 64-bit without saying so. An empty name
// falls back to the pointer size of this program, any other name, such as "armv7l", gives 32.
std::int16_t wordLengthOf(const QString& machine) {
  static const QRegularExpression sixtyFour(QStringLiteral("64|s390x"));
  if (sixtyFour.match(machine).hasMatch()) return 64;
  return machine.isEmpty() ? std::int16_t(sizeof(void*) * 8) : std::int16_t(32);
}

}  // namespace

namespace Common {

// The word length and the os-release path keep their values.
void ResetOSFacts() {
  facts().name = QStringLiteral("Unknown");
  facts().build = 0;
}

void SetOSReleasePath(const QString& path) { facts().osRelease = path; }

void GetOSVersion() {
  Trap("Common.GetOSVersion", [] {
    Facts& f = facts();
    DebugLog(QStringLiteral("Common.GetOSVersion"));
    struct utsname u {};
    if (uname(&u) != 0) Raise(kPlatformError);
    const QString sysname = QString::fromLocal8Bit(u.sysname);
    const QString release = QString::fromLocal8Bit(u.release);
    const QString version = QString::fromLocal8Bit(u.version);
    const QString machine = QString::fromLocal8Bit(u.machine);
    // Stands only until the product name and the machine have been read below.
    f.name = QStringLiteral("unknown (") + sysname + QLatin1Char(' ') + release + QLatin1Char(')');
    f.wordLength = 16;
    // The kernel's build counter: the number after "#" in its version text.
    static const QRegularExpression buildNumber(QStringLiteral("^#(\\d+)"));
    // "#45-generic SMP" gives 45; a text that does not begin with "#" and a digit gives 0.
    const auto m = buildNumber.match(version);
    f.build = m.hasMatch() ? m.captured(1).toInt() : 0;
    DebugLog(QStringLiteral("   uname.sysname = ") + sysname);
    DebugLog(QStringLiteral("   uname.release = ") + release);
    DebugLog(QStringLiteral("   uname.version = ") + CSDVersionTrim(version));
    DebugLog(QStringLiteral("   uname.machine = ") + machine);
    QString product;
    if (Registry::KeyValuePresent(f.osRelease, QStringLiteral("PRETTY_NAME"))) {
      product = Registry::GetKeyValue(f.osRelease, QStringLiteral("PRETTY_NAME"));
      DebugLog(QStringLiteral("   os-release PRETTY_NAME = ") + product);
    } else {
      DebugLog(QStringLiteral("   PRETTY_NAME not present in ") + f.osRelease);
    }
    const QString kernel = sysname + QLatin1Char(' ') + release;
    // Gives "Distro 12 [Linux 6.1.0]", or "Linux 6.1.0" alone when PRETTY_NAME is missing or
    // empty.
    f.name = product.isEmpty() ? kernel : product + QStringLiteral(" [") + kernel + QLatin1Char(']');
    f.wordLength = wordLengthOf(machine);
    DebugLog(QStringLiteral("Common.GetOSVersion complete"));
  });
}

QString GetOSName() { return facts().name; }
std::int32_t GetOSBuild() { return facts().build; }
std::int16_t GetOSWordLength() { return facts().wordLength; }

QString CSDVersionTrim(const QString& text) {
  const qsizetype nul = text.indexOf(QChar(0));
  return (nul < 0 ? text : text.left(nul)).trimmed();
}

}  // namespace Common

namespace Registry {

bool KeyValuePresent(const QString& file, const QString& search) {
  return Common::Trap("Registry.KeyValuePresent", false, [&] { return findKey(file, search).has_value(); });
}

// An empty result can mean a missing key or an empty value; KeyValuePresent tells the two apart.
QString GetKeyValue(const QString& file, const QString& search) {
  return Common::Trap("Registry.GetKeyValue", QString(), [&] {
    const auto kv = findKey(file, search);
    return kv ? kv->value : QString();
  });
}

}  // namespace Registry
