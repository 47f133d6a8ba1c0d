#pragma once

#include <QFont>
#include <QString>

#include <optional>

class QWidget;

// The configuration window's folder and font dialogs; its files are chosen
// in the program's file dialog (Common::Files).
class FolderFontChooser {
 public:
  virtual ~FolderFontChooser() = default;
  // An existing folder; nothing on cancel.
  virtual std::optional<QString> openFolder(QWidget* parent, const QString& caption, const QString& folder) = 0;
  // A font, starting from the one given; nothing on cancel. The desktop's font dialog unless overridden.
  virtual std::optional<QFont> chooseFont(QWidget* parent, const QFont& initial);
};

// The desktop's folder dialog.
class DialogFolderFontChooser : public FolderFontChooser {
 public:
  std::optional<QString> openFolder(QWidget* parent, const QString& caption, const QString& folder) override;
};
