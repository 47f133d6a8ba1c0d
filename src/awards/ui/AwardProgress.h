#pragma once

#include <QWidget>

#include <array>

class QFrame;
class QLabel;

// The award tracking window: for one spot database entry its status in each
// award the operator pursues, in ten white panes with headings, row captions
// and status labels, and the log that supplied it. The award display fills
// the labels; this window only places them and, after each log open, greys
// the headings of awards whose tables the log lacks. Loaded hidden when first
// referred to and kept until shutdown; closing it only hides it.
class AwardProgress : public QWidget {
  Q_OBJECT

 public:
  // The window, loaded (hidden) on first use.
  static AwardProgress* Get();
  // Whether the window is loaded.
  static bool Loaded();
  // Saves its position and destroys it (shutdown).
  static void Unload();

  // Enables the award headings by the log's award tables and shows or hides
  // status labels with them.
  void AdjustLayout();

  // A control by its name and index, as "DXCCStatus" 0..3, "WAZLabel",
  // "LeaderStatusLabel" 1..3, "SpecialCallsignTags", "LogPathname"; a name
  // without an index takes -1. nullptr for none.
  QLabel* Control(const QString& name, int index = -1) const;
  // Pane 0..9.
  QFrame* Background(int index) const;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  AwardProgress();
  ~AwardProgress() override;
  void Form_Load();
  void build();
  int px(int twips) const;
  QLabel* label(QWidget* parent, const QString& name, int index, const QString& text, int left, int top, int width,
                int height);

  std::array<QFrame*, 10> background_{};
  bool unloading_ = false;
};
