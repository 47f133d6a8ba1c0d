// harnwick-refdata: writes the entity, member and reference databases the
// program reads into its Databases folder.

#include "common/ErrorLog.h"
#include "common/ProgramFolder.h"
#include "common/Settings.h"
#include "reference/RefDataBuilder.h"
#include "reference/ReferenceDatabases.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

using ReferenceDatabases::Kind;

// The text goes in as an argument and not as the format, so a percent sign in a file name or
// message prints as it stands. The bytes from qPrintable live until the call ends, which is long
// enough here.
void say(FILE* to, const QString& text) { std::fprintf(to, "%s\n", qPrintable(text)); }

// Set once by main after the options are parsed and read by report, so no report may come before
// that.
bool verbose = false;

// Names the input lines left out: all of them with --verbose, else the first few.
bool report(const QString& file, const RefDataBuilder::Outcome& o, const QString& what) {
  // Problems are printed before the result is looked at, so a build that failed still names its
  // bad lines. With 13 problems and no --verbose, ten are printed.
  constexpr qsizetype kShown = 10;
  for (qsizetype i = 0; i < o.problems.size() && (verbose || i < kShown); ++i)
    say(stderr, QStringLiteral("harnwick-refdata: ") + o.problems[i]);
  // For 13 problems this prints "... 3 more"; with exactly ten, all have been shown and the line
  // is left out.
  if (!verbose && o.problems.size() > kShown)
    say(stderr, QStringLiteral("harnwick-refdata: ... ") + QString::number(o.problems.size() - kShown) +
                    QStringLiteral(" more (--verbose lists them)"));
  // A failure prints the error in place of the summary, and the false returned here ends up in the
  // exit code.
  if (!o.ok) {
    say(stderr, QStringLiteral("harnwick-refdata: ") + o.error);
    return false;
  }
  // The summary goes to stdout and the problems to stderr, so a caller can separate them. Version
  // and problem count are added only when there is something to tell.
  QString line = file + QStringLiteral(": ") + QString::number(o.rows) + QLatin1Char(' ') + what;
  if (!o.version.isEmpty()) line += QStringLiteral(", LastUpdate ") + o.version;
  if (!o.problems.isEmpty()) line += QStringLiteral(", ") + QString::number(o.problems.size()) + QStringLiteral(" lines left out");
  say(stdout, line);
  return true;
}

// The entity-lookup application's setting that locates a database, written
// when it names nothing yet (that application's stand-in keeps them here).
void locate(const char* section, const char* key, const QString& path, bool onlyWhenUnset) {
  // With onlyWhenUnset true, a path already stored stays whatever it is. With false, a different
  // path is replaced by this one. A setting that already equals the path is not written again.
  const QString app = QStringLiteral("Orlisk");
  const QString current = Common::GetStringSetting(app, QLatin1String(section), QLatin1String(key), QString());
  if (current.isEmpty() || (!onlyWhenUnset && current != path))
    Common::SaveSetting(app, QLatin1String(section), QLatin1String(key), path);
}

}  // namespace

// Works in a fixed order: program identity, options, the three databases built from country and
// member files, the five that are imported or created empty, then the settings. One failed
// database does not stop the others; it only turns the exit code to 1.
int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("harnwick-refdata"));

  Common::ProgramInfo info;
  info.productName = QStringLiteral("Harnwick");
  // Must be resolved before the options are declared, since the default of --folder is derived
  // from it.
  info.programFolder = Common::ResolveProgramFolder(info.productName);
  info.logFileName = QStringLiteral("ErrorLog.txt");
  Common::SetProgram(info);

  QCommandLineParser parser;
  // The CSV column layouts in the help are asked from RefDataBuilder::CsvLayout and not written
  // out here, so a change of layout there shows up in the help as well.
  parser.setApplicationDescription(QStringLiteral(
      "Writes the reference databases Harnwick reads:\n"
      "  DXCC.mdb from the country files, LotW.mdb and eQSLAG.mdb from the member lists,\n"
      "  USAP.mdb, Overrides.mdb, RDA.mdb, POTA.mdb and SOTA.mdb empty or from CSV files.\n"
      "The entities and their codes come from --cty-csv. Where --cty-dat lists an entity too,\n"
      "its name and its prefix and callsign lists (with their zone, location and continent\n"
      "exceptions) come from --cty-dat, which wins over --cty-csv; --cty-csv gives the lists\n"
      "only of entities --cty-dat lacks, or of all when --cty-dat is missing.\n"
      "CSV files hold one row a line, fields separated by commas (\"...\" around a field\n"
      "holding commas), an optional heading line, dates as yyyy-mm-dd:\n"
      "  --callgrid   ") + RefDataBuilder::CsvLayout(Kind::CallGrid) + QStringLiteral("\n  --overrides  ") +
      RefDataBuilder::CsvLayout(Kind::Override) + QStringLiteral("\n  --rda        ") +
      RefDataBuilder::CsvLayout(Kind::RDA) + QStringLiteral("\n  --pota       ") +
      RefDataBuilder::CsvLayout(Kind::POTA) + QStringLiteral("\n  --sota       ") +
      RefDataBuilder::CsvLayout(Kind::SOTA) +
      QStringLiteral("\nAn import replaces the rows of its database; without one an existing database is kept."));
  parser.addHelpOption();
  const QString databases = info.programFolder + QStringLiteral("/Databases");
  QCommandLineOption folder(QStringLiteral("folder"), QStringLiteral("Databases folder (default ") + databases + ')',
                            QStringLiteral("dir"), databases);
  // This option and the next four have a default path, so value() gives a file name even when the
  // operator passes none, and their databases are built without a test of isSet.
  QCommandLineOption ctyCsv(QStringLiteral("cty-csv"), QStringLiteral("Country file with entity codes (comma-separated)."),
                            QStringLiteral("file"), QStringLiteral("/usr/share/hamradio-files/cty.csv"));
  QCommandLineOption ctyDat(QStringLiteral("cty-dat"), QStringLiteral("Country file giving entity names and prefix lists (colon-separated); wins over --cty-csv."),
                            QStringLiteral("file"), QStringLiteral("/usr/share/hamradio-files/cty.dat"));
  QCommandLineOption lotw(QStringLiteral("lotw"), QStringLiteral("LotW member list."), QStringLiteral("file"),
                          QStringLiteral("/usr/share/cqrlog/ctyfiles/lotw1.txt"));
  QCommandLineOption eqsl(QStringLiteral("eqsl"), QStringLiteral("eQSL AG member list."), QStringLiteral("file"),
                          QStringLiteral("/usr/share/cqrlog/ctyfiles/eqsl.txt"));
  QCommandLineOption states(QStringLiteral("states"), QStringLiteral("US state table for USAP.mdb."),
                            QStringLiteral("file"), QStringLiteral("/usr/share/cqrlog/ctyfiles/us_states.tab"));
  // The CSV options have no default. Whether one was given decides below between importing and
  // keeping what exists, which is why isSet is asked for them.
  QCommandLineOption callgrid(QStringLiteral("callgrid"), QStringLiteral("CSV of US callsigns, grids and states."),
                              QStringLiteral("csv"));
  QCommandLineOption overrides(QStringLiteral("overrides"), QStringLiteral("CSV of entity overrides."),
                               QStringLiteral("csv"));
  QCommandLineOption rda(QStringLiteral("rda"), QStringLiteral("CSV of RDA callsigns and oblasts."),
                         QStringLiteral("csv"));
  QCommandLineOption pota(QStringLiteral("pota"), QStringLiteral("CSV of POTA parks."), QStringLiteral("csv"));
  QCommandLineOption sota(QStringLiteral("sota"), QStringLiteral("CSV of SOTA summits."), QStringLiteral("csv"));
  QCommandLineOption verboseOption(QStringLiteral("verbose"), QStringLiteral("List every input line left out."));
  QCommandLineOption ifMissing(QStringLiteral("if-missing"),
                               QStringLiteral("Do nothing when the folder already holds DXCC.mdb."));
  parser.addOptions(
      {folder, ctyCsv, ctyDat, lotw, eqsl, states, callgrid, overrides, rda, pota, sota, verboseOption, ifMissing});
  // On --help, or on an option it does not know, process() ends the program itself, so nothing
  // below has run and no database has been touched.
  parser.process(app);
  verbose = parser.isSet(verboseOption);

  // Cleaning drops a trailing slash and doubled separators, so "/x/Databases/" equals
  // "/x/Databases" in the comparison with the default folder further down.
  const QString dir = QDir::cleanPath(parser.value(folder));
  auto target = [&](Kind kind) { return dir + QLatin1Char('/') + ReferenceDatabases::FileName(kind); };
  // Only the entity database is looked for. When it is there, the program leaves before any
  // folder, database or setting is written, and reports success.
  if (parser.isSet(ifMissing) && QFileInfo(target(Kind::Entity)).isFile()) return 0;
  // Creates missing parent folders too and succeeds when the folder exists already.
  if (!QDir().mkpath(dir)) {
    say(stderr, QStringLiteral("harnwick-refdata: cannot create ") + dir);
    return 1;
  }

  bool ok = report(ReferenceDatabases::FileName(Kind::Entity),
                   RefDataBuilder::BuildEntityDatabase(parser.value(ctyCsv), parser.value(ctyDat), target(Kind::Entity)),
                   QStringLiteral("entities"));
  // The call to report stands left of "&& ok" on purpose: the other way round, an earlier failure
  // would short-circuit and this database would not be built. If the entities fail and the members
  // succeed, ok stays false.
  ok = report(ReferenceDatabases::FileName(Kind::LotW),
              RefDataBuilder::BuildMemberDatabase(Kind::LotW, parser.value(lotw), target(Kind::LotW)),
              QStringLiteral("members")) && ok;
  ok = report(ReferenceDatabases::FileName(Kind::eQSL),
              RefDataBuilder::BuildMemberDatabase(Kind::eQSL, parser.value(eqsl), target(Kind::eQSL)),
              QStringLiteral("members")) && ok;

  const struct {
    Kind kind;
    // A reference to the option declared above, so the table is usable only while those locals
    // live.
    const QCommandLineOption& csv;
  } imports[] = {{Kind::CallGrid, callgrid}, {Kind::Override, overrides}, {Kind::RDA, rda}, {Kind::POTA, pota},
                 {Kind::SOTA, sota}};
  // Three cases for each database: a CSV given means import; no CSV and no file means an empty
  // database is created; no CSV but an existing file means nothing is done and nothing is
  // reported.
  for (const auto& i : imports) {
    const QString file = ReferenceDatabases::FileName(i.kind);
    // Only the call grid database takes the state table; the other kinds get an empty name.
    const QString stateTable = i.kind == Kind::CallGrid ? parser.value(states) : QString();
    if (parser.isSet(i.csv))
      ok = report(file, RefDataBuilder::ImportCsv(i.kind, parser.value(i.csv), target(i.kind), stateTable),
                  QStringLiteral("rows imported")) && ok;
    else if (!QFileInfo(target(i.kind)).isFile())
      ok = report(file, RefDataBuilder::CreateEmptyDatabase(i.kind, target(i.kind), stateTable),
                  QStringLiteral("rows")) && ok;
  }

  const bool defaultFolder = dir == QDir::cleanPath(databases);
  // Databases built into another folder than the default would not be found through the old
  // settings, so these three are pointed at the new files even if they named something else. With
  // the default folder they are left alone.
  if (!defaultFolder) {
    locate("DXCCDatabase", "DXCCDatabasePathname", target(Kind::Entity), false);
    locate("LotWDatabase", "LotWDatabasePathname", target(Kind::LotW), false);
    locate("eQSLDatabase", "eQSLDatabasePathname", target(Kind::eQSL), false);
  }
  // These four are filled in only when unset, for the default folder too, so a path the operator
  // has chosen survives a run.
  locate("OverrideDatabase", "OverrideDatabasePathname", target(Kind::Override), true);
  locate("RDADatabase", "RDADatabasePathname", target(Kind::RDA), true);
  locate("POTADatabase", "POTADatabasePathname", target(Kind::POTA), true);
  locate("SOTADatabase", "SOTADatabasePathname", target(Kind::SOTA), true);
  return ok ? 0 : 1;
}
