// The keys of the outgoing spot panel's boxes: what each box lets through of
// the typed characters, Enter, Ctrl+Enter and Ctrl+Delete; and the filter
// text box's keys.
#include "common/LocaleInfo.h"
#include "mainwindow/ui/MainWindow.h"
#include "mainwindow/ui/SpotNotesLock.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {

constexpr int kBackspace = 8;
constexpr int kLineFeed = 10;  // Ctrl+Enter
constexpr int kEnter = 13;
constexpr int kCtrlA = 1;
constexpr int kCtrlC = 3;
constexpr int kCtrlV = 22;
constexpr int kCtrlX = 24;
constexpr int kCtrlZ = 26;
constexpr int kCtrl = 2;
// The width of the spot database's notes field.
constexpr int kNotesWidth = 30;

// The character a key types, as a code; 0 for a key that types none (arrows,
// Delete, a function key). Ctrl with a letter types its control character.
int characterOf(const QKeyEvent* key) {
  const bool ctrl = key->modifiers() & Qt::ControlModifier;
  const int k = key->key();
  if (k == Qt::Key_Return || k == Qt::Key_Enter) return ctrl ? kLineFeed : kEnter;
  if (k == Qt::Key_Backspace) return kBackspace;
  if (ctrl && k >= Qt::Key_A && k <= Qt::Key_Z) return k - Qt::Key_A + 1;
  const QString text = key->text();
  if (k == Qt::Key_Delete || text.isEmpty() || text.at(0).unicode() == 0x7f) return 0;
  return text.at(0).unicode();
}

}  // namespace

namespace SpotDatabaseUI {

// Returns true when the key is used up here.
bool MainWindow::outgoingSpotKey(QObject* watched, const QKeyEvent* key, int shift) {
  bool used = false;
  auto* edit = qobject_cast<QLineEdit*>(watched);
  const bool clearable = watched == controls_.value(QStringLiteral("Callsign")) ||
                         watched == controls_.value(QStringLiteral("SpotNotes"));
  if (clearable && key->key() == Qt::Key_Delete && shift == kCtrl) {
    edit->clear();
    edit->setFocus();
    used = true;
  }
  Q_EMIT functionKeyPressed(key->key(), shift);
  if (used) return true;
  const int code = characterOf(key);
  if (code == 0) return false;
  if (watched == controls_.value(QStringLiteral("Callsign"))) return callsignCharacter(code);
  if (watched == controls_.value(QStringLiteral("SpotFreq"))) return !freqCharacter(code);
  if (watched == controls_.value(QStringLiteral("SpotNotes"))) return notesCharacter(code);
  if (watched == controls_.value(QStringLiteral("FilterField"))) return filterFieldCharacter(code);
  return false;
}

// Enter and Ctrl+C, D, F, S and T in the filter text box run the filter they
// stand for instead of reaching the box.
bool MainWindow::filterFieldCharacter(int code) {
  static const std::pair<int, PanelFilter> kFilters[] = {
      {kEnter, PanelFilter::Call}, {3, PanelFilter::Call},        {4, PanelFilter::DXCC},
      {6, PanelFilter::Freq},      {19, PanelFilter::TextboxSQL}, {20, PanelFilter::Tag}};
  for (const auto& [character, filter] : kFilters) {
    if (code != character) continue;
    Q_EMIT filterClicked(filter, 0);
    return true;
  }
  return false;
}

bool MainWindow::callsignCharacter(int code) {
  if (code == kEnter) {
    controls_.value(QStringLiteral("SpotNotes"))->setFocus();
  } else if (code == kLineFeed) {
    Q_EMIT clusterSpotKeyed();
  } else if (code >= 'a' && code <= 'z') {
    static_cast<QLineEdit*>(controls_.value(QStringLiteral("Callsign")))->insert(QString(QChar(code - 'a' + 'A')));
  } else {
    return false;
  }
  return true;
}

// True for the characters a frequency in kHz is typed, copied and pasted with.
bool MainWindow::freqCharacter(int code) const {
  return (code >= '0' && code <= '9') || code == LocaleInfo::GetLocaleDecimalSeparator().unicode() ||
         code == kBackspace || code == kCtrlC || code == kCtrlV ||
         // Select all, cut and undo edit the box as in any other, so a frequency can be typed over.
         code == kCtrlA || code == kCtrlX || code == kCtrlZ;
}

bool MainWindow::notesCharacter(int code) {
  if (notesLock_ && notesLock_->spotNotesLocked()) return true;
  if (code == kEnter) {
    controls_.value(QStringLiteral("Callsign"))->setFocus();
    return true;
  }
  if (code == kLineFeed) {
    Q_EMIT clusterSpotKeyed();
    return true;
  }
  const auto* notes = static_cast<QLineEdit*>(controls_.value(QStringLiteral("SpotNotes")));
  return notes->text().size() >= kNotesWidth && code != kBackspace;
}

}  // namespace SpotDatabaseUI
