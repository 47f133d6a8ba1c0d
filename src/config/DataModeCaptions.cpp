/*
 * Renames the two data-mode choices of both option groups after the transceiver's own name for its
 * data modes. The reported name is looked up in one table, and a match writes a caption and a
 * tooltip to the four controls that a second table yields.
 */
#include "config/DataModeCaptions.h"

#include "common/Options.h"

namespace DataModeCaptions {

void UpdatePktDataCaption(OptionsModel& model, const QString& caption) {
  static const struct {
    const char* reported;
    const char* lower;
    const char* upper;
  } kNames[] = {{"PKT", "PKT", "PKT-R"}, {"DATA", "Data-L", "Data-U"}, {"DIG", "DIGL", "DIGU"}};
  static const struct {
    const char* group;
    const char* tip;
  } kGroups[] = {
      {"RTTYMode", "if a RTTY spot database entry is activated with no interoperating Digital Mode Application, set the transceiver to "},
      {"DigiMode", "if a non-RTTY Digital spot database entry is activated with no interoperating Digital Mode Application, set the "
                   "transceiver to "},
  };
  // The table's reported names are in upper case, so "Data" or "data" finds "DATA" as well.
  const QString reported = caption.toUpper();
  for (const auto& n : kNames) {
    if (reported != QLatin1String(n.reported)) continue;
    for (const auto& g : kGroups) {
      // Option 4 takes the lower name and option 5 the upper: "DIG" gives RTTYMode(4) "DIGL" and
      // RTTYMode(5) "DIGU".
      for (const auto& [option, name] : {std::pair{4, n.lower}, std::pair{5, n.upper}}) {
        const QString control = QStringLiteral("%1(%2)").arg(QLatin1String(g.group)).arg(option);
        model.setProperty(control, OptionsModel::kCaption, QLatin1String(name));
        model.setProperty(control, OptionsModel::kToolTip, QLatin1String(g.tip) + QLatin1String(name) + QStringLiteral(" mode"));
      }
    }
    return;
  }
}

}  // namespace DataModeCaptions
