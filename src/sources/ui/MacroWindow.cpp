#include "sources/ui/MacroWindow.h"

#include "common/ErrorLog.h"
#include "common/FileChooser.h"
#include "common/Settings.h"
#include "common/Shell.h"
#include "common/ui/WidgetWindow.h"
#include "sources/ClusterSettings.h"
#include "sources/Macros.h"
#include "sources/ui/MacroEditor.h"

#include <QCloseEvent>
#include <QDir>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr const char* kFileMime = "application/x-harnwick-macro-file";

QString scriptsFolder() { return Common::Program().programFolder + QStringLiteral("/Scripts"); }

// A bank's file: a text file in the scripts folder, ".txt" unless named otherwise.
std::optional<QString> chooseBankFile(bool save, int bank) {
  FileRequest request;
  request.save = save;
  request.title = (save ? QStringLiteral("Save ") : QStringLiteral("Load ")) + Macros::BankName(bank) +
                  (save ? QStringLiteral(" macros to file") : QStringLiteral(" macros from file"));
  request.folder = scriptsFolder();
  request.filter = QStringLiteral("Text (*.txt)|*.txt");
  request.defaultExtension = QStringLiteral(".txt");
  request.confirmReplace = true;
  return Common::Files().choose(request);
}

}  // namespace

MacroWindow::MacroWindow(Macros& macros, QWidget* parent) : QWidget(parent, Qt::Window), macros_(macros) {
  setWindowTitle(QStringLiteral("Macros"));
  // The folder the banks are loaded from and saved to, there for the first dialog to open in.
  if (!Common::Program().programFolder.isEmpty() && !QDir().mkpath(scriptsFolder()))
    Common::WriteErrorLog(QStringLiteral("Macros: cannot make the folder ") + scriptsFolder());
  editor_ = new MacroEditor(macros, this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(bankFrame(0));
  layout->addWidget(bankFrame(1));
  auto* files = new QHBoxLayout;
  filename_ = new QLineEdit;
  filename_->setObjectName(QStringLiteral("MacroFilename"));
  filename_->setToolTip(QStringLiteral("drag and drop into macro contents"));
  filename_->installEventFilter(this);
  auto* select = new QPushButton(QStringLiteral("Select"));
  select->setToolTip(QStringLiteral("select a file"));
  auto* help = new QPushButton(QStringLiteral("Help"));
  help->setToolTip(QStringLiteral("display online help"));
  files->addWidget(new QLabel(QStringLiteral("filename")));
  files->addWidget(filename_, 1);
  files->addWidget(select);
  files->addWidget(help);
  layout->addLayout(files);
  connect(select, &QPushButton::clicked, this, [this] {
    FileRequest any;  // any file, under no title of its own
    any.folder = scriptsFolder();
    if (const std::optional<QString> path = Common::Files().choose(any)) filename_->setText(*path);
  });
  connect(help, &QPushButton::clicked, this, [] { Common::InvokeHelp(QStringLiteral("Macros.htm")); });
  connect(&macros_, &Macros::titleChanged, this, [this](int i, const QString&) { refresh(i); });
  for (int i = 0; i < 16; ++i) refresh(i);
}

// The two frames' columns line up: the key labels take the width of the
// longest ("ALT F12") in both, the title boxes and the Load and Save buttons
// one width each; the contents boxes take the rest alike.
QWidget* MacroWindow::bankFrame(int bank) {
  constexpr int kTwipsPerPixel = 15;
  auto* frame = new QGroupBox(bank == 0 ? QStringLiteral("Normal bank") : QStringLiteral("ALT Bank"));
  auto* grid = new QGridLayout(frame);
  grid->addWidget(new QLabel(QStringLiteral("title")), 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("contents")), 0, 2);
  const int labelWidth = std::max(612 / kTwipsPerPixel, frame->fontMetrics().horizontalAdvance(Macros::MacroName(15)) + 4);
  for (int k = 0; k < 8; ++k) {
    const int i = bank * 8 + k;
    auto* label = new QLabel(Macros::MacroName(i));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFixedWidth(labelWidth);
    titles_[i] = new QLineEdit;
    titles_[i]->setFixedWidth(852 / kTwipsPerPixel);
    titles_[i]->setToolTip(QStringLiteral("title for the ") + Macros::MacroName(i) +
                           QStringLiteral(" macro (appears on macro buttons)"));
    contents_[i] = new QLineEdit;
    contents_[i]->setToolTip(QStringLiteral("contents of the ") + Macros::MacroName(i) +
                             QStringLiteral(" macro; double-click for multiline editor"));
    contents_[i]->installEventFilter(this);
    contents_[i]->setAcceptDrops(true);
    grid->addWidget(label, k + 1, 0);
    grid->addWidget(titles_[i], k + 1, 1);
    grid->addWidget(contents_[i], k + 1, 2);
    grid->setColumnStretch(2, 1);
    connect(titles_[i], &QLineEdit::textEdited, this, [this, i](const QString& t) { macros_.SetMacroTitle(i, t); });
    connect(contents_[i], &QLineEdit::textEdited, this, [this, i](const QString& t) { macros_.SetMacroContents(i, t); });
  }
  auto* load = new QPushButton(QStringLiteral("Load"));
  load->setToolTip(bank == 0 ? QStringLiteral("Load all Normal bank macros from a selected file")
                             : QStringLiteral("Load all ALT bank macros from a selected file"));
  auto* save = new QPushButton(QStringLiteral("Save"));
  save->setToolTip(bank == 0 ? QStringLiteral("Save all Normal bank macros to a selected file")
                             : QStringLiteral("Save all ALT bank macros to a selected file"));
  for (QPushButton* b : {load, save}) b->setFixedWidth(std::max(732 / kTwipsPerPixel, b->sizeHint().width()));
  grid->addWidget(load, 3, 3);
  grid->addWidget(save, 6, 3);
  connect(load, &QPushButton::clicked, this, [this, bank] {
    if (const std::optional<QString> path = chooseBankFile(false, bank)) LoadBank(bank, *path);
  });
  connect(save, &QPushButton::clicked, this, [this, bank] {
    if (const std::optional<QString> path = chooseBankFile(true, bank)) SaveBank(bank, *path);
  });
  return frame;
}

void MacroWindow::refresh(int i) {
  if (titles_[i]->text() != macros_.MacroTitle(i)) titles_[i]->setText(macros_.MacroTitle(i));
  if (contents_[i]->text() != macros_.MacroContents(i)) contents_[i]->setText(macros_.MacroContents(i));
}

void MacroWindow::LoadBank(int bank, const QString& path) {
  macros_.LoadBank(bank, path);
  for (int i = bank * 8; i < bank * 8 + 8; ++i) refresh(i);
}

void MacroWindow::SaveBank(int bank, const QString& path) { macros_.SaveBank(bank, path); }

void MacroWindow::EditMacro(int index) {
  if (!isVisible()) {
    Common::WidgetWindow w(this);
    const QString app = ClusterSettings::App();
    const int left = Common::GetLongSetting(app, QStringLiteral("General"), QStringLiteral("MacrosLeft"), QStringLiteral("-1"));
    const int top = Common::GetLongSetting(app, QStringLiteral("General"), QStringLiteral("MacrosTop"), QStringLiteral("-1"));
    if (left != -1) w.setLeft(Common::ReasonableLeft(left));
    if (top != -1) w.setTop(Common::ReasonableTop(top));
    if (left == -1 && top == -1) w.openWhereNew();
  }
  show();
  setWindowState(windowState() & ~Qt::WindowMinimized);
  raise();
  contents_[index]->setFocus();
}

bool MacroWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == filename_ && event->type() == QEvent::MouseMove &&
      (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton) && !filename_->text().isEmpty()) {
    auto* drag = new QDrag(filename_);
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kFileMime), filename_->text().toUtf8());
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction);
    return true;
  }
  if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
    auto* e = static_cast<QDropEvent*>(event);
    if (e->mimeData()->hasFormat(QString::fromLatin1(kFileMime))) {
      e->acceptProposedAction();
      return true;
    }
  }
  if (event->type() == QEvent::Drop) {
    auto* e = static_cast<QDropEvent*>(event);
    for (int i = 0; i < 16; ++i)
      if (watched == contents_[i] && e->mimeData()->hasFormat(QString::fromLatin1(kFileMime))) {
        DropFileName(i, QString::fromUtf8(e->mimeData()->data(QString::fromLatin1(kFileMime))));
        e->acceptProposedAction();
        return true;
      }
  }
  if (event->type() == QEvent::MouseButtonDblClick) {
    for (int i = 0; i < 16; ++i)
      if (watched == contents_[i]) {
        editor_->EditMacro(i);
        editor_->show();
        return true;
      }
  }
  return QWidget::eventFilter(watched, event);
}

void MacroWindow::DropFileName(int index, const QString& path) {
  const QString contents = Macros::InsertFileCommand(contents_[index]->text(), contents_[index]->cursorPosition(), path);
  contents_[index]->setText(contents);
  macros_.SetMacroContents(index, contents);
}

void MacroWindow::closeEvent(QCloseEvent* event) {
  // Only hidden; its place is kept for the next time a macro button opens it.
  Common::WidgetWindow w(this);
  const QRect r = w.twips();
  Common::SaveSetting(ClusterSettings::App(), QStringLiteral("General"), QStringLiteral("MacrosLeft"), QString::number(r.left()));
  Common::SaveSetting(ClusterSettings::App(), QStringLiteral("General"), QStringLiteral("MacrosTop"), QString::number(r.top()));
  event->ignore();
  hide();
}
