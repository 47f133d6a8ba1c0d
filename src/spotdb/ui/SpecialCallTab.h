#pragma once

#include <QHash>
#include <QWidget>

class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QModelIndex;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;

class ControlProperties;

// The configuration window's Special Callsigns tab: the list grid over the
// special-callsign database with its cell tips, Enter key and saved column
// widths, the list commands, the search box and the frame that switches
// between the shared and the operator-unique file.
class SpecialCallTab : public QWidget {
  Q_OBJECT

 public:
  explicit SpecialCallTab(ControlProperties& properties, QWidget* parent = nullptr);

  QTableView* grid() const { return grid_; }
  QPushButton* command(int index) const;  // SpecialCallCmd(0) .. (9)
  QLineEdit* searchBox() const { return search_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showProperty(const QString& control, const QString& property, const QVariant& value);
  void applyColumns();
  void addFirstLast(QHBoxLayout& row);
  void SpotFirstLastCmd_Click(bool last);
  void followSelection();
  bool editorOpen() const;  // a cell of the grid is being edited
  void selectStoredRow(int row);
  void selectedRowChanged(const QModelIndex& current);
  void DuplicateCallsigntimer_Timer();
  bool searchKey(QKeyEvent& key);
  // The Enter's re-sort, with the entry kept where the operator sees it.
  void sortKeepingTheRowInPlace();

  QTableView* grid_ = nullptr;
  QLineEdit* search_ = nullptr;
  QHash<QString, QWidget*> controls_;
  bool applyingColumns_ = false;
  QTimer* duplicateTimer_ = nullptr;
  QString refused_;
};
