#pragma once

#include <QFont>
#include <QString>

#include <optional>

class QWidget;

// Asks the operator for an existing file to open; nothing on cancel.
class FileChooser {
 public:
  virtual ~FileChooser() = default;
  virtual std::optional<QString> openFile(QWidget* parent, const QString& caption, const QString& folder,
                                          const QString& filter) = 0;
  // An existing folder; nothing on cancel.
  virtual std::optional<QString> openFolder(QWidget* parent, const QString& caption, const QString& folder) = 0;
  // A font, starting from the one given; nothing on cancel. The desktop's font dialog unless overridden.
  virtual std::optional<QFont> chooseFont(QWidget* parent, const QFont& initial);
};

// The desktop's open-file dialog.
class DialogFileChooser : public FileChooser {
 public:
  std::optional<QString> openFile(QWidget* parent, const QString& caption, const QString& folder,
                                  const QString& filter) override;
  std::optional<QString> openFolder(QWidget* parent, const QString& caption, const QString& folder) override;
};
