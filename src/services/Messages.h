#pragma once

#include <QObject>
#include <QString>

// Notices for the operator in a window that stays on top and does not block
// (the window itself is the services' MessageWindow, or anything listening),
// and the update of a named SQL filter by its caption from a sibling.
class Messages : public QObject {
  Q_OBJECT

 public:
  explicit Messages(QObject* parent = nullptr);

  // Shows `text`, replacing any earlier message, and brings the window back.
  void DisplayMessage(const QString& text);
  QString lastMessage() const { return last_; }

  // Sets the SQL text of the first of the 32 named filters whose caption, in
  // capitals, equals `caption` exactly, and applies it; nothing when none does.
  // Returns the filter's index, -1 for none.
  static int UpdateSQLFilter(const QString& caption, const QString& sql);

 Q_SIGNALS:
  void messageShown(const QString& text);

 private:
  QString last_;
};
