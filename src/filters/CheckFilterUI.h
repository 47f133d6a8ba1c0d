#pragma once

#include <QObject>
#include <QString>

#include <vector>

// The mode, origin and continent filter windows: one family of check-box
// windows, each box standing for one value (a display mode, a spotter region,
// a DX continent), with All and None. The boxes are the filter state; the
// display filter's clause builders read them. The window's widgets
// (CheckFilterWindow) mirror this object.
class CheckFilterUI : public QObject {
  Q_OBJECT

 public:
  enum class Kind { Mode, Origin, Continent };

  explicit CheckFilterUI(Kind kind);

  Kind kind() const { return kind_; }
  int Count() const { return int(boxes_.size()); }  // 99, 9 or 8
  QString Caption() const;                           // "Harnwick Mode Filter" ...
  // The rows of boxes as the window shows them, by index, left to right.
  const std::vector<std::vector<int>>& Rows() const;
  QString Label(int index) const;
  QString LabelToolTip(int index) const;
  QString ToolTip(int index) const;
  bool BoxVisible(int index) const;
  QString AllToolTip() const;
  QString NoneToolTip() const;

  bool Check(int index) const;
  // As a click or code setting the box: runs Check_Click when the value changes.
  void SetCheck(int index, bool checked);

  bool Ignore() const { return ignore_; }
  void SetIgnore(bool on) { ignore_ = on; }

  bool Visible() const { return visible_; }
  void SetVisible(bool visible);

  void Load();
  bool Loaded() const { return loaded_; }
  void Form_Load();
  void Form_QueryUnload(int& cancel, int unloadMode);
  void Check_Click(int index);
  void AllCmd_Click();
  void NoCmd_Click();

 Q_SIGNALS:
  void changed();
  void focusRequested(int index);  // -1: the window itself

 private:
  QString name() const;  // "ModeFilterUI" ...
  void filterUpdate();
  void allOrNone(bool checked);

  Kind kind_;
  std::vector<bool> boxes_;
  bool ignore_ = false;
  bool visible_ = false;
  bool loaded_ = false;
};
