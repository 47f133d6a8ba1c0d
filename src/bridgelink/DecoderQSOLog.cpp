/*
 * Turns the text of one ADIF record into the record handed to the logging application. Parse walks
 * the text once as a small state machine and gives each field to Keep, which remembers the few
 * values needed later and appends the kept fields to the output. Complete extends that output with
 * grid, indices, heading, path and distance, then closes it with the end tag. An unreadable record
 * travels as the error text in Parsed, which Complete turns into a message and a log line. No
 * state is shared between calls, so a caller can ask WantsSpotGrid between the two steps and pass
 * the grid in through Context.
 */
#include "bridgelink/DecoderQSOLog.h"

#include "reference/DXGridModule.h"
#include "reference/LatLonModule.h"

#include <cmath>

namespace DecoderQSOLog {

namespace {

// The data goes in last, so a percent sign in it is not taken for a placeholder. The length counts
// the QString's own units, as Parse does: "150" under sfi gives "<sfi:3>150".
QString Field(const QString& name, const QString& data) {
  return QStringLiteral("<%1:%2>%3").arg(name).arg(data.size()).arg(data);
}

// Plain comparisons are enough here because Parse has already put the name in lower case.
void Keep(Parsed& p, const QString& name, qsizetype length, const QString& data) {
  if (name == QLatin1String("call")) p.call = data;
  else if (name == QLatin1String("band")) p.band = data;
  else if (name == QLatin1String("mode")) p.mode = data;
  else if (name == QLatin1String("my_gridsquare")) p.myGrid = data;
  // The DX grid is held back from the output: Complete writes it, from here or from earlier spots,
  // so it appears once.
  if (name == QLatin1String("gridsquare")) {
    p.dxGrid = data;
    return;
  }
  if (name == QLatin1String("adif_ver") || name == QLatin1String("programid")) return;
  // These four are written even when empty, as in "<band:0>"; another field with length 0 is
  // dropped.
  const bool always = name == QLatin1String("call") || name == QLatin1String("band") || name == QLatin1String("mode") ||
                      name == QLatin1String("my_gridsquare");
  if (always || length > 0) p.output += QStringLiteral("<%1:%2>%3").arg(name).arg(length).arg(data);
}

// "#.00": two decimals, no integer part when it is 0.
QString Kilometres(double miles) {
  // Rounding happens at float precision and then to two decimals: 100 miles are 160.9344 km and
  // become 160.93.
  const double km = std::round(double(float(miles * 1.609344)) * 100.0) / 100.0;
  QString text = QString::number(km, 'f', 2);
  // Half a mile reads "0.80" and becomes ".80"; "10.50" does not start with "0." and stays.
  if (text.startsWith(QLatin1String("0."))) text.remove(0, 1);
  return text;
}

}  // namespace

Parsed Parse(const QString& adif) {
  enum State { Outside, Name, Length, Type };
  Parsed p;
  State state = Outside;
  QString name;
  qsizetype length = 0;
  bool eor = false;
  // The first error or the first end tag stops the walk, so fields kept before an error remain in
  // the result beside it.
  for (qsizetype i = 0; i < adif.size() && !eor && p.error.isEmpty(); ++i) {
    const QChar c = adif[i];
    switch (state) {
      case Outside:
        if (c == QLatin1Char('<')) {
          state = Name;
          name.clear();
          length = 0;
        }
        break;
      case Name:
        if (c == QLatin1Char(':')) {
          state = Length;
        } else if (c == QLatin1Char('>')) {
          // The header's end tag has no length and is simply passed; a tag other than these two
          // must have one.
          if (name == QLatin1String("eor")) eor = true;
          else if (name != QLatin1String("eoh")) p.error = QStringLiteral("field without length specifier: ") + name;
          state = Outside;
        } else {
          name += c.toLower();
        }
        break;
      case Length:
      case Type:
        if (c == QLatin1Char('>')) {
          // The data is taken by count, so a '<' inside it starts no tag. The index is left on the
          // last data character for the loop to step past: in "<call:5>K1ABC" the '>' is at 7, i
          // becomes 12 and reading resumes at 13.
          const QString data = adif.mid(i + 1, length);
          Keep(p, name, length, data);
          i += data.size();
          state = Outside;
        } else if (state == Type) {
        } else if (c == QLatin1Char(':')) {
          // A second colon starts the data type, whose characters are ignored up to the '>'.
          state = Type;
        } else if (c.isDigit() && length < 1'000'000) {
          // The bound is tested before the digit is added, so the largest length is 9,999,999 and
          // the count cannot overflow.
          length = length * 10 + c.digitValue();
        } else {
          p.error = QStringLiteral("invalid field length specifier");
        }
        break;
    }
  }
  if (p.error.isEmpty() && !eor) p.error = QStringLiteral("no <EOR> found");
  return p;
}

bool WantsSpotGrid(const Parsed& p) {
  return p.error.isEmpty() && p.dxGrid.isEmpty() && !p.call.isEmpty() && !p.band.isEmpty() && !p.mode.isEmpty();
}

Outcome Complete(const Parsed& p, const Context& c) {
  Outcome o;
  if (!p.error.isEmpty()) {
    o.message = QStringLiteral("Can't log QSO because ADIF received from WSJT-X is invalid; see errorlog.txt file");
    o.logLine = QStringLiteral("BrindleModule.LogQSO error in ADIF from WSJTX: ") + p.error;
    return o;
  }
  QString record = p.output;
  // A grid in the record itself wins over the one from spots.
  const QString dxGrid = p.dxGrid.isEmpty() ? c.gridFromSpots : p.dxGrid;
  if (!dxGrid.isEmpty()) record += QStringLiteral("<GridSquare:%1>%2").arg(dxGrid.size()).arg(dxGrid);
  if (p.call.isEmpty()) {
    o.message = QStringLiteral("Can't log QSO because ADIF received from WSJT-X does not specify a callsign");
    o.logLine = QStringLiteral("BrindleModule.LogQSO: ADIF from WSJT-X is missing <CALL>: ") + record;
    return o;
  }
  if (!c.sfi.isEmpty()) record += Field(QStringLiteral("sfi"), c.sfi) + QLatin1Char(' ');
  if (!c.a.isEmpty()) record += Field(QStringLiteral("a_index"), c.a) + QLatin1Char(' ');
  if (!c.k.isEmpty()) record += Field(QStringLiteral("k_index"), c.k) + QLatin1Char(' ');

  QString azimuth, path = QStringLiteral("S"), distance;
  bool computeAzimuth = true;
  // A heading from the lookup is used as it stands; only a blank one is computed below. A blank
  // path falls back to "S".
  if (c.entityLookupConnected) {
    azimuth = c.antHeading.trimmed();
    path = c.antPath.trimmed().isEmpty() ? QStringLiteral("S") : c.antPath.trimmed();
    computeAzimuth = azimuth.isEmpty();
  }
  if (!dxGrid.isEmpty() && !p.myGrid.isEmpty()) {
    LatLonLocation own, dx;
    DXGridModule::GetGridCenterLocation(p.myGrid, own);
    DXGridModule::GetGridCenterLocation(dxGrid, dx);
    const LatLonVector v = LatLonModule::ComputeVector(LatLonModule::LatitudeString(own), LatLonModule::LongitudeString(own),
                                                       dx, path, true);
    // The distance is filled in whenever both grids are known, even with a heading already given.
    // The remainder by 360 below turns a bearing of 359.6, rounded to 360, into 0.
    distance = Kilometres(v.Distance);
    // A bearing of due north is a bearing: 0 is written, not left out.
    if (computeAzimuth && v.Azimuth >= 0 && v.Distance > 0) azimuth = QString::number(int(std::lround(v.Azimuth)) % 360);
  }
  if (!azimuth.isEmpty()) record += Field(QStringLiteral("ant_az"), azimuth) + QLatin1Char(' ');
  if (!path.isEmpty()) record += Field(QStringLiteral("ant_path"), path) + QLatin1Char(' ');
  if (!distance.isEmpty()) record += Field(QStringLiteral("distance"), distance) + QLatin1Char(' ');
  record += QStringLiteral(" <EOR>");

  o.ok = true;
  o.record = record;
  o.description = p.call;
  if (!p.band.isEmpty()) o.description += QStringLiteral(" on ") + p.band;
  if (!p.mode.isEmpty()) o.description += QStringLiteral(" in ") + p.mode;
  return o;
}

}  // namespace DecoderQSOLog
