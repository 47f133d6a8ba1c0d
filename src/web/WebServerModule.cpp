/*
 * Owns the one WebServerForm and carries the server's options between the stored settings and
 * their boxes. Initialize fills the boxes listed in kBoxes; filling a ticked Enable box fires the
 * click handler, which builds the form and restarts it. Terminate destroys the form and then
 * writes the boxes back. The panel and the page flags live in one State, which PageInProgress
 * guards change while a page is built and the getters report.
 */
#include "web/WebServerModule.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/NumberText.h"
#include "common/Options.h"
#include "common/Seam.h"
#include "common/Settings.h"
#include "spotdb/SpotDatabaseStore.h"
#include "web/WebServerForm.h"
#include "web/WebServerNeighbours.h"

#include <QHash>

#include <cmath>
#include <memory>

namespace WebServerModule {
namespace {

const QString kSection = QStringLiteral("WebServer");
const QString kApp = QStringLiteral("Harnwick");

struct State {
  std::unique_ptr<WebServerForm> form;
  int panel = 0;
  bool pageInProgress = false;
  // A count of the guards now reading the display's rows, so that one guard finishing does not
  // hide another still at work.
  int displayReads = 0;
};

State& state() {
  static State s;
  return s;
}

Seam<WebServerNeighbours> neighbours("WebServerModule::SetNeighbours");

enum class Kind { Text, Check, Decimal };

struct Box {
  const char* control;
  const char* key;
  const char* def;
  Kind kind;
};

// In the order they are loaded: the port before Enable, whose change starts the server.
const Box kBoxes[] = {
    {"WebServerParam(1)", "WebSpotCount", "25", Kind::Text},
    {"WebServerParam(2)", "WebRefreshInterval", "5", Kind::Decimal},
    {"WebServerParam(0)", "WebServerPort", "80", Kind::Text},
    {"WebServerEnableCheck(2)", "WebServerNetworkAccess", "0", Kind::Check},
    {"WebServerEnableCheck(0)", "WebServerEnable", "0", Kind::Check},
    {"WebServerEnableCheck(1)", "WebServerPredictionProbabilities", "0", Kind::Check},
};

// A decimal box shows its number with the locale's separator and is stored
// with "."; a box left as it was loaded keeps the stored text as it stood.
struct DecimalBox {
  QString stored, shown;
};
QHash<QString, DecimalBox>& decimalBoxes() {
  static QHash<QString, DecimalBox> boxes;
  return boxes;
}

QString shownForm(const QString& stored) {
  const std::optional<double> v = Common::StoredTextToDouble(stored);
  return v && std::isfinite(*v) ? Common::LocaleNumberText(*v, 7) : stored;
}

// Text still equal to what loaded() showed gives back the stored text as it was, so an untouched
// box is not rewritten by two conversions. Edited text is converted when it reads as a finite
// number and saved as typed when it does not.
QString storedForm(const QString& control, const QString& shown) {
  const auto loaded = decimalBoxes().constFind(control);
  if (loaded != decimalBoxes().constEnd() && loaded->shown == shown) return loaded->stored;
  const std::optional<double> v = Common::LocaleTextToDouble(shown);
  return v && std::isfinite(*v) ? Common::StoredNumberText(*v, 7) : shown;
}

QString loaded(const Box& b) {
  const QString key = QLatin1String(b.key), def = QLatin1String(b.def);
  if (b.kind == Kind::Check) return QString::number(Common::GetIntegerSetting(kApp, kSection, key, def));
  const QString stored = Common::GetStringSetting(kApp, kSection, key, def);
  if (b.kind == Kind::Text) return stored;
  const QString shown = shownForm(stored);
  // Keeps the pair of texts that storedForm compares with the box when Terminate saves.
  decimalBoxes().insert(QLatin1String(b.control), {stored, shown});
  return shown;
}

void loadForm() {
  State& s = state();
  if (s.form) return;
  // The form is in place before Form_Load runs, so Form() already returns it while it loads.
  s.form = std::make_unique<WebServerForm>(Neighbours());
  s.form->Form_Load();
}

}  // namespace

void SetNeighbours(WebServerNeighbours* given) { neighbours.set(given); }
WebServerNeighbours& Neighbours() { return neighbours(); }

void Initialize() {
  State& s = state();
  s.panel = 0;
  s.pageInProgress = false;
  s.displayReads = 0;
  OptionsModel* options = Options::Current();
  if (!options) return;
  // Handlers first, so loading a ticked Enable box starts the server.
  options->onChange(QStringLiteral("WebServerEnableCheck(0)"), [] { WebServerEnableCheck_Click(0); });
  for (const Box& b : kBoxes) {
    Common::Trap(QStringLiteral("WebServerModule.Initialize"), [&] {
      options->setValue(QLatin1String(b.control), loaded(b));
    });
  }
}

void Terminate() {
  State& s = state();
  // Comes before the options check, so the server stops even when there is no options model to
  // save from.
  s.form.reset();
  OptionsModel* options = Options::Current();
  if (!options) return;
  Common::Trap("WebServerModule.Terminate", [&] {
    for (int i : {4, 5, 3, 0, 1, 2}) {  // Enable, probabilities, network, count, interval, port
      const Box& b = kBoxes[i];
      const QString control = QLatin1String(b.control), value = options->value(control);
      Common::SaveSetting(kApp, kSection, QLatin1String(b.key), b.kind == Kind::Decimal ? storedForm(control, value) : value);
    }
  });
}

void WebServerEnableCheck_Click(int index) {
  Common::Trap(QStringLiteral("Config.WebServerEnableCheck_Click, Index = ") + QString::number(index), [&] {
    if (index != 0) return;
    OptionsModel* options = Options::Current();
    if (options && options->checked(QStringLiteral("WebServerEnableCheck(0)"))) {
      // A form that already exists is kept, and Restart closes its connections. Unticking destroys
      // the form, after which Form() returns null.
      loadForm();
      SpotDatabaseModule::OpenWebServerRecordset();
      state().form->Restart();
    } else {
      state().form.reset();
    }
  });
}

void RestartWebCmd_Click() {
  Common::Trap("Config.RestartWebCmd_Click", [] {
    loadForm();
    state().form->Restart();
  });
}

WebServerForm* Form() { return state().form.get(); }

void SetSecondaryForm(int panel) { state().panel = panel; }
int SecondaryForm() { return state().panel; }

bool GetGeneratingSpotDisplay() { return state().displayReads > 0; }
bool GetGenerateSpotPageInProgress() { return state().pageInProgress; }

// The page flag is a plain bool, so two guards must not overlap: the first to go would clear it
// for the other.
PageInProgress::PageInProgress() { state().pageInProgress = true; }
PageInProgress::~PageInProgress() {
  // A guard destroyed in mid-read gives its count back here; otherwise GetGeneratingSpotDisplay
  // would stay true and the dequeue would go on waiting.
  ReadingDisplay(false);
  state().pageInProgress = false;
}
void PageInProgress::ReadingDisplay(bool on) {
  // Repeating a value counts once: on, on, off changes displayReads by +1, 0 and -1, back to where
  // it began.
  if (on == reading_) return;
  reading_ = on;
  state().displayReads += on ? 1 : -1;
}

}  // namespace WebServerModule
