#pragma once

#include <QObject>

class ConfigWindow;
class QPushButton;
class QTableWidget;
namespace SpotDatabaseModule {
class DisplayLayout;
}

// The layout editor of the Spot Database Display tab: one row per shown
// column of the spot grid (field, caption, alignment). A field or an
// alignment is applied to the layout and saved when it is chosen; a caption
// with each key typed into a row after the first, and when its edit is
// stored; rows are added up to the layout's limit and deleted with the
// columns they show.
class LayoutTab : public QObject {
  Q_OBJECT

 public:
  LayoutTab(ConfigWindow& window, SpotDatabaseModule::DisplayLayout& layout);

  QTableWidget* editor() const { return editor_; }
  QPushButton* addButton() const { return add_; }
  QPushButton* deleteButton() const { return delete_; }

  // Shows the layout's rows.
  void showLayout();
  void AddRow();
  void DeleteLayoutEntryCmd_Click();

 Q_SIGNALS:
  // The layout changed: the spot grid takes it again.
  void layoutChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void fillRow(int row);
  void store(int row, int column, const QString& text);

  SpotDatabaseModule::DisplayLayout& layout_;
  QTableWidget* editor_;
  QPushButton* add_;
  QPushButton* delete_;
  bool showing_ = false;
};
