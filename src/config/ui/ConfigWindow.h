#pragma once

#include "common/ui/WidgetWindow.h"
#include "config/Config.h"

#include "common/FileChooser.h"
#include "config/ui/FolderFontChooser.h"

#include <QDialog>
#include <QHash>

#include <memory>
#include <optional>
#include <vector>

class QButtonGroup;
class QTabWidget;
class ConfigTabPage;
class QVBoxLayout;

// The configuration window: ten tabs of controls that mirror the options
// model both ways. It is created hidden at start-up and kept until shutdown;
// the operator's close only hides it. It installs the first-run dialogs into
// the configuration's load.
class ConfigWindow : public QDialog, public ConfigDialog {
  Q_OBJECT

 public:
  explicit ConfigWindow(Config& config, QWidget* parent = nullptr);
  ~ConfigWindow() override;

  Config& config() { return config_; }

  // What the configuration asks of its window.
  void hideWindow() override { hide(); }
  void askOrigin(Config& config) override;
  void askCallsign(Config& config) override;
  QTabWidget* tabs() const { return tabs_; }
  // The widget of a control: a check box, a line edit, a slider, a label, a
  // button, or the group box holding an option group's radio buttons.
  QWidget* widget(const QString& control) const { return widgets_.value(control); }
  QButtonGroup* buttonGroup(const QString& control) const { return groups_.value(control); }

  static constexpr int kSpecialCallsignsTab = 7;
  static QString HelpPage(int tab);

  // The program's unload at shutdown: saves and closes for good.
  void Unload();

  // A panel of another module placed in a tab's frame, before the window is first shown.
  void addPanel(int tab, const QString& frame, QWidget* panel);
  // A frame, named by the caption it was built with, captioned anew (a count shown beside its name).
  void setFrameCaption(const QString& frame, const QString& caption);
  // Places the frames in their columns; done when the window is first shown.
  void finishLayout();
  // The client size that shows the largest tab whole, within the available
  // part of the screen (less the frame the window system adds).
  QSize openingSize();

  // The program's file dialog, asked to open a file: nothing while another
  // of the window's dialogs is open or when the operator cancels.
  std::optional<QString> chooseFile(const FileRequest& request);
  // The font dialog, under the file dialog's busy flag.
  std::optional<QFont> chooseFont(const QFont& initial);
  // The folder dialog, beside the file dialog's busy flag.
  std::optional<QString> chooseFolder(const QString& caption, const QString& folder);
  void setFolderFontChooser(FolderFontChooser* chooser) { chooser_ = chooser ? chooser : &defaultChooser_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;
  void showEvent(QShowEvent* event) override;

 private:
  void build();
  QWidget* makeControl(const Config::Option& o, bool inTable);
  QWidget* makeOptionButton(const Config::Option& o, bool inTable);
  void addHelp(QVBoxLayout* layout);
  void explain(QWidget* w);
  void showValue(const QString& control, const QString& value);
  void showProperty(const QString& control, const QString& property, const QVariant& value);

  Config& config_;
  QTabWidget* tabs_ = nullptr;
  QHash<QString, QWidget*> widgets_;
  QHash<QString, QButtonGroup*> groups_;
  std::unique_ptr<Common::WidgetWindow> placed_;
  bool unloading_ = false;
  std::vector<std::unique_ptr<ConfigTabPage>> pages_;
  QHash<QString, QWidget*> panels_;
  QHash<QString, QWidget*> panelControls_;  // the named controls inside the panels
  bool laidOut_ = false;
  DialogFolderFontChooser defaultChooser_;
  FolderFontChooser* chooser_ = nullptr;
};
