#pragma once

#include <QObject>
#include <QString>

// The ignore-until window: puts a station on the special-callsign list
// without tags until a chosen expiry date, so that its spots are discarded
// until then. One exists at a time; its widgets (IgnoreUntilWindow) mirror it.
class IgnoreUntilUI : public QObject {
  Q_OBJECT

 public:
  QString Callsign() const { return callsign_; }
  void SetCallsign(const QString& call);
  QString ExpirationDate() const { return expiration_; }
  // As typed: runs ExpirationDate_Change.
  void SetExpirationDate(const QString& date);
  QString Title() const { return title_; }
  QString ExpirationDateToolTip() const { return expirationTip_; }
  QString AddCmdCaption() const { return addCaption_; }
  QString AddCmdToolTip() const { return addTip_; }
  static QString SetExpirationCmdCaption(int index);
  static QString SetExpirationCmdToolTip(int index);

  void Form_Load();
  void Form_Activate();
  void ExpirationDate_Change();
  void SetExpirationCmd_Click(int index);
  void AddCmd_Click();
  void CancelCmd_Click();
  void HelpCmd_Click();
  void Form_QueryUnload(int& cancel, int unloadMode);

  // The expiry date a Set Expiration button gives from a UTC date value:
  // a day, a week, a calendar month or a calendar year later, as YYYY-MM-DD.
  static QString ExpiryFrom(double utcNow, int index);

 Q_SIGNALS:
  void changed();
  // The window is to be unloaded, or hidden (the close box).
  void unloadRequested();
  void hideRequested();

 private:
  void unload();
  QString callsign_, expiration_;
  QString title_ = QStringLiteral("IgnoreUntil");
  QString expirationTip_ = QStringLiteral("Date on which callsign will not longer be ignored, in YYYY-MM-DD format");
  QString addCaption_ = QStringLiteral("Ignore");
  QString addTip_ = QStringLiteral("click to update the Special Callsign List");
};
