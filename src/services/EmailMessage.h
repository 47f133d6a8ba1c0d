#pragma once

#include "services/EmailAlarm.h"

#include <QString>
#include <QStringList>

// The notification e-mail of a needed entry: a subject naming the station,
// band, mode and the UTC time of sending, and a body listing why the station
// is wanted, in a full form or a short one for phones.
namespace EmailMessage {

// The subject and body; To and From from the configured addresses.
MailMessage Compose(const EmailAlarm& alarm);

// Where the entry was heard from: `regions` are the names of the spotter
// regions it was spotted from ("NA-E" ... "OC"), `source` its last spotter,
// `origin` that spotter's region.
QString OriginInfo(const QStringList& regions, const QString& source, const QString& origin, bool shortForm);
// The region names of an entry's "Un, NAE, EU" style list, "Un" left out.
QStringList RegionsOf(const QString& originators);

// A header value with carriage returns and line feeds taken out.
QString HeaderSafe(const QString& value);

}  // namespace EmailMessage
