#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>

// The SQL filter editor: the operator's 32 named SQL filters (caption and
// SQL text) in four banks of eight, the selection and expansion of one
// filter with its font size, the field list, and saving and restoring all
// 32 to a 64-line text file. The boxes are the filters themselves: the main
// window's SQL buttons apply the current text, and every edit goes straight
// to the button and the settings store. The window's widgets
// (SQLFilterWindow) mirror this object.
class SQLFilterUI : public QObject {
  Q_OBJECT

 public:
  static constexpr int kFilters = 32;
  static constexpr int kBanks = 4;
  static constexpr int kMinFontSize = 8;
  static constexpr int kMaxFontSize = 24;

  // Layout of a bank's rows, in twips.
  static constexpr int kRowTop = 960;
  static constexpr int kRowPitch = 840;
  static constexpr int kContractedHeight = 720;
  static constexpr int kExpandedHeight = 6400;

  QString SQLCaption(int n) const;
  QString SQLFilter(int n) const;
  // As the operator's edit: runs the change handler when the text changes.
  void SetSQLCaption(int n, const QString& text);
  void SetSQLFilter(int n, const QString& text);

  int SelectedFilter() const { return selected_; }
  int ExpandedFilter() const { return expanded_; }
  int ExpandedFontSize() const { return fontSize_; }
  bool LabelMarked(int n) const { return n >= 0 && n == selected_; }
  bool ExpandVisible(int bank) const;
  bool ContractVisible(int bank) const;
  bool FontFrameVisible(int bank) const;
  int FontSizeSliderValue(int bank) const;
  // Row n's place in its bank: visible, top and SQL box height in twips, SQL font size.
  bool RowVisible(int n) const;
  int RowTop(int n) const;
  int SQLBoxHeight(int n) const;
  int SQLFontSize(int n) const;
  static QString CaptionToolTip(int n);
  static QString FilterToolTip(int n);

  int CurrentPage() const { return page_; }
  // Switches the tab control's page, which runs SQLFilterTab_Click.
  void SetCurrentPage(int page);

  QStringList SpotDatabaseFieldList() const { return fields_; }
  void SetSpotDatabaseFieldList(const QStringList& fields);
  QString SpotDatabaseFieldText() const { return fieldText_; }
  void SetSpotDatabaseFieldText(const QString& text);

  QString WindowCaption() const { return caption_; }
  bool IgnoreChangeFlag() const { return ignore_; }

  bool Visible() const { return visible_; }
  void SetVisible(bool visible);

  // --- Public procedures -------------------------------------------------------
  void SelectFilter(int n);
  void SetIgnoreChangeFlag(bool on) { ignore_ = on; }
  static QString RestoreCRLF(const QString& text);
  static QString ReplaceCRLF(const QString& text);
  void UpdateWindowCaption(const QString& path);
  void ContractBank(int bank);
  void ContractCmd_Click(int bank);
  void SQLFilter_Click(int n);

  // --- Event handlers ------------------------------------------------------------
  void Load();
  bool Loaded() const { return loaded_; }
  void Form_Load();
  void Form_QueryUnload(int& cancel, int unloadMode);
  void SQLCaption_Change(int n);
  void SQLFilter_Change(int n);
  void SQLFilter_DblClick(int n);
  // True when the key is Ctrl+A: the box's text is selected and the key discarded.
  bool SQLFilter_KeyDown(int n, int keyCode, int shift);
  void SQLFilter_KeyPress(int n, int& keyAscii);
  void SQLFilterTab_Click();
  void ExpandCmd_Click(int bank);
  void SaveCmd_Click(int bank);
  void RestoreCmd_Click(int bank);
  void FontSizeSlider_Scroll(int bank, int value);

 Q_SIGNALS:
  void changed();
  void selectAllRequested(int n);

 private:
  void mark(int n, bool on);
  void showExpandOnly(int bank);
  bool chooseFile(bool save, QString& path);

  std::array<QString, kFilters> captions_, filters_;
  int selected_ = -1, expanded_ = -1;
  int fontSize_ = kMinFontSize;
  std::array<bool, kBanks> expandVisible_{}, contractVisible_{}, fontFrameVisible_{};
  std::array<int, kBanks> slider_{kMinFontSize, kMinFontSize, kMinFontSize, kMinFontSize};
  int page_ = 0;
  QStringList fields_;
  QString fieldText_;
  QString caption_;
  bool ignore_ = false;
  bool visible_ = false;
  bool loaded_ = false;
};
