#pragma once

#include <QObject>
#include <QString>

#include <array>

// The auto-hide filter window: the 16 note words that hide an entry as it is
// recorded, the switch that enables that, the view of only the hidden
// entries, and the un-hide of every entry shown. The window's widgets
// (HiddenFilterWindow) mirror this object.
class HiddenFilterUI : public QObject {
  Q_OBJECT

 public:
  static constexpr int kWords = 16;

  bool AutoHideEnableCheck() const { return autoHide_; }
  void SetAutoHideEnableCheck(bool on);
  QString AutoHideSpotNoteWord(int index) const;
  void SetAutoHideSpotNoteWord(int index, const QString& text);
  bool ShowHiddenCheck() const { return showHidden_; }
  void SetShowHiddenCheck(bool on);
  bool UnHideCmdEnabled() const { return unHideEnabled_; }
  void SetUnHideCmdEnabled(bool on);

  // While set, edits of the words and clicks on the enable box are not saved.
  bool IgnoreChangeCheck() const { return ignore_; }
  void SetIgnoreChangeCheck(bool on);

  bool Visible() const { return visible_; }
  void SetVisible(bool visible);

  void Load();
  bool Loaded() const { return loaded_; }
  void Form_Load();
  void Form_QueryUnload(int& cancel, int unloadMode);
  void AutoHideEnableCheck_Click();
  void AutoHideSpotNoteWord_Change(int index);
  void ShowHiddenCheck_Click();
  void UnHideCmd_Click();

 Q_SIGNALS:
  void changed();

 private:
  bool autoHide_ = false, showHidden_ = false, unHideEnabled_ = false;
  std::array<QString, kWords> words_;
  bool ignore_ = false;
  bool visible_ = false;
  bool loaded_ = false;
};
