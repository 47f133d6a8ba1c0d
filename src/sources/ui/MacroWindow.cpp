/*
 * Builds the macro window and keeps its sixteen title and contents boxes in step with the Macros
 * object, which holds the texts. What the operator types goes from a box to Macros through
 * textEdited; what changes elsewhere comes back through refresh(), which touches a box only when
 * its text differs. Slots 0 to 7 are the Normal bank, 8 to 15 the ALT bank. Positions are written
 * in twips and turned into pixels by twips(). The event filter carries the drag of the file name,
 * its drop on a contents box and the double-click that opens the editor.
 */
#include "sources/ui/MacroWindow.h"

#include "common/ErrorLog.h"
#include "common/FileChooser.h"
#include "common/Settings.h"
#include "common/Shell.h"
#include "common/ui/FixedBorder.h"
#include "common/ui/WidgetWindow.h"
#include "sources/ClusterSettings.h"
#include "sources/Macros.h"
#include "sources/ui/MacroEditor.h"

#include <QCloseEvent>
#include <QDir>
#include <QDrag>
#include <QFontMetrics>
#include <QMimeData>
#include <QMouseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// A format of its own, so that a contents box can tell a dragged file name from ordinary dropped
// text, which is left to QLineEdit.
constexpr const char* kFileMime = "application/x-harnwick-macro-file";

// With an empty programFolder this gives "/Scripts", a folder at the root, which is why the
// constructor tests programFolder before it makes the folder.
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
  // An empty result means there is no file to use; the Load and Save handlers then do nothing.
  return Common::Files().choose(request);
}

}  // namespace

MacroWindow::MacroWindow(Macros& macros, QWidget* parent) : QWidget(parent, Qt::Window), macros_(macros) {
  setWindowTitle(QStringLiteral("Macros"));
  // Fixed in size: a minimize button, no maximize button.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  Common::KeepFixedBorder(this);
  // The folder the banks are loaded from and saved to, there for the first dialog to open in.
  if (!Common::Program().programFolder.isEmpty() && !QDir().mkpath(scriptsFolder()))
    Common::WriteErrorLog(QStringLiteral("Macros: cannot make the folder ") + scriptsFolder());
  editor_ = new MacroEditor(macros, this);
  // bankFrame() fills titles_ and contents_, so both calls must come before anything that uses the
  // boxes, such as refresh() below. At 96 dpi the first frame covers y 8 to 232 and the second
  // starts at 240.
  bankFrame(0)->setGeometry(twips(QRect(120, 120, 9852, 3372)));
  bankFrame(1)->setGeometry(twips(QRect(120, 3600, 9852, 3372)));
  filename_ = new QLineEdit(this);
  filename_->setObjectName(QStringLiteral("MacroFilename"));
  filename_->setToolTip(QStringLiteral("drag and drop into macro contents"));
  // The filter turns a mouse drag in this box into a drag of the file name instead of a text
  // selection.
  filename_->installEventFilter(this);
  auto* select = new QPushButton(QStringLiteral("Select"), this);
  select->setObjectName(QStringLiteral("FileBrowseCmd"));
  select->setToolTip(QStringLiteral("select a file"));
  auto* help = new QPushButton(QStringLiteral("Help"), this);
  help->setObjectName(QStringLiteral("HelpCmd"));
  help->setToolTip(QStringLiteral("display online help"));
  auto* label = new QLabel(QStringLiteral("filename"), this);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  placeLabel(label, 1320 + 732, 7080, 732);
  placeBox(filename_, QRect(2160, 7080, 4452, 288));
  select->setGeometry(twips(QRect(6840, 7080, 732, 372)));
  help->setGeometry(twips(QRect(8400, 7080, 732, 372)));
  setFixedSize(twips(QRect(0, 0, 10050, 7575)).size());
  connect(select, &QPushButton::clicked, this, [this] {
    FileRequest any;  // any file, under no title of its own
    any.folder = scriptsFolder();
    if (const std::optional<QString> path = Common::Files().choose(any)) filename_->setText(*path);
  });
  connect(help, &QPushButton::clicked, this, [] { Common::InvokeHelp(QStringLiteral("Macros.htm")); });
  // The signal names one slot, and refresh() compares both its title and its contents. If a title
  // typed here comes back this way, the texts are equal and the caret stays where it is.
  connect(&macros_, &Macros::titleChanged, this, [this](int i, const QString&) { refresh(i); });
  for (int i = 0; i < 16; ++i) refresh(i);
}

QRect MacroWindow::twips(const QRect& r) const {
  // An inch has 1440 twips: at 96 dpi, 360 twips become 24 pixels, and 288 become 19.2, rounded to
  // 19. Left, top, width and height are rounded separately, so a right edge can be a pixel off the
  // rounded sum.
  const auto px = [this](int t) { return int(std::lround(t * logicalDpiX() / 1440.0)); };
  return QRect(px(r.left()), px(r.top()), px(r.width()), px(r.height()));
}

// The width a title box needs for eight of the widest characters in the
// frame's font, with the box's own frame and margins.
int MacroWindow::titleRoom(QWidget* frame) {
  QLineEdit probe(frame);
  const QFontMetrics fm = probe.fontMetrics();
  // QLineEdit asks for 17 widths of "x" plus its frame and margins, so taking the 17 away leaves
  // just those. The probe is a child of the frame to get its font; being a local, it leaves the
  // frame again on return.
  const int margins = probe.sizeHint().width() - 17 * fm.horizontalAdvance(QLatin1Char('x'));
  return fm.horizontalAdvance(QString(8, QLatin1Char('W'))) + margins;
}

// A text box in its row: at least as high as its font needs, centred on the row.
void MacroWindow::placeBox(QLineEdit* box, const QRect& at) const {
  const QRect r = twips(at);
  // 360 twips is the distance between the rows in bankFrame(), so a box that grows stops short of
  // the next one. At 96 dpi a font that needs 22 pixels gets a box of 22 instead of 19, moved up
  // by (22 - 19) / 2 = 1; one that needs 30 gets 24.
  const int rowStep = twips(QRect(0, 0, 0, 360)).height();
  const int height = std::max(r.height(), std::min(box->sizeHint().height(), rowStep));
  box->setGeometry(r.left(), r.top() - (height - r.height()) / 2, r.width(), height);
}

// A right-aligned label ending where it should, widened to the left for its text.
void MacroWindow::placeLabel(QLabel* label, int right, int top, int width) const {
  const QRect r = twips(QRect(right - width, top, width, 288));
  const int wide = std::max(r.width(), label->fontMetrics().horizontalAdvance(label->text()) + 2);
  // QRect::right() is one less than left plus width, so the 1 is added back. At 96 dpi a label
  // designed for x 24 to 49 that needs 33 pixels starts at 16, and its right edge does not move.
  label->setGeometry(r.right() + 1 - wide, r.top(), wide, r.height());
}

// A bank's frame: headings, eight rows of key label, title and contents, and
// the bank's Load and Save buttons; in twips, relative to the frame.
QWidget* MacroWindow::bankFrame(int bank) {
  auto* frame = new QGroupBox(bank == 0 ? QStringLiteral("Normal bank") : QStringLiteral("ALT Bank"), this);
  // A title box holds a title of eight characters whole in this font, so
  // that it does not scroll as it is edited; the contents boxes begin that
  // much later and still end where designed.
  const auto px = [this](int at) { return twips(QRect(at, 0, 0, 0)).left(); };
  // At 96 dpi titleLeft is 56, gap is 120 - 113 = 7 and contentsRight is 585. If a title needs 100
  // pixels, the contents start at 163 and are 422 wide, where the design has 120 and 465.
  const int titleLeft = px(840), gap = px(1800) - px(840 + 852);
  const int titleWidth = std::max(px(852), titleRoom(frame));
  const int contentsLeft = titleLeft + titleWidth + gap, contentsRight = px(1800 + 6972);
  for (const auto& [text, left] : {std::pair{"title", titleLeft}, {"contents", contentsLeft}}) {
    auto* heading = new QLabel(QLatin1String(text), frame);
    const QRect designed = twips(QRect(0, 240, 1200, 240));
    heading->setGeometry(left, designed.top(), designed.width(), designed.height());
  }
  for (int k = 0; k < 8; ++k) {
    // For example, k = 2 in bank 1 is slot 10, at 480 + 720 = 1200 twips from the frame's top.
    const int i = bank * 8 + k, top = 480 + 360 * k;
    auto* label = new QLabel(Macros::MacroName(i), frame);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (bank == 0) placeLabel(label, 360 + 372, top, 372);
    else placeLabel(label, 120 + 612, top, 612);
    titles_[i] = new QLineEdit(frame);
    placeBox(titles_[i], QRect(840, top, 852, 288));
    // placeBox() has settled the height and the vertical place for the font; the designed left and
    // width give way to those worked out above.
    titles_[i]->setGeometry(titleLeft, titles_[i]->y(), titleWidth, titles_[i]->height());
    titles_[i]->setToolTip(QStringLiteral("title for the ") + Macros::MacroName(i) +
                           QStringLiteral(" macro (appears on macro buttons)"));
    contents_[i] = new QLineEdit(frame);
    placeBox(contents_[i], QRect(1800, top, 6972, 288));
    contents_[i]->setGeometry(contentsLeft, contents_[i]->y(), contentsRight - contentsLeft, contents_[i]->height());
    contents_[i]->setToolTip(QStringLiteral("specification of the ") + Macros::MacroName(i) +
                             QStringLiteral(" macro; double-click for multiline editor"));
    contents_[i]->installEventFilter(this);
    contents_[i]->setAcceptDrops(true);
    // textEdited comes from the operator's editing and not from setText(), so refresh() can fill
    // the boxes without writing back to Macros.
    connect(titles_[i], &QLineEdit::textEdited, this, [this, i](const QString& t) { macros_.SetMacroTitle(i, t); });
    connect(contents_[i], &QLineEdit::textEdited, this, [this, i](const QString& t) { macros_.SetMacroContents(i, t); });
  }
  auto* load = new QPushButton(QStringLiteral("Load"), frame);
  load->setObjectName(QStringLiteral("LoadCmd(%1)").arg(bank));
  load->setToolTip(bank == 0 ? QStringLiteral("Load all Normal bank macros from a selected file")
                             : QStringLiteral("Load all ALT bank macros from a selected file"));
  load->setGeometry(twips(QRect(9000, 1200, 732, 372)));
  auto* save = new QPushButton(QStringLiteral("Save"), frame);
  save->setObjectName(QStringLiteral("SaveCmd(%1)").arg(bank));
  save->setToolTip(bank == 0 ? QStringLiteral("Save all Normal bank macros to a selected file")
                             : QStringLiteral("Save all ALT bank macros to a selected file"));
  save->setGeometry(twips(QRect(9000, 2160, 732, 372)));
  connect(load, &QPushButton::clicked, this, [this, bank] {
    if (const std::optional<QString> path = chooseBankFile(false, bank)) LoadBank(bank, *path);
  });
  connect(save, &QPushButton::clicked, this, [this, bank] {
    if (const std::optional<QString> path = chooseBankFile(true, bank)) SaveBank(bank, *path);
  });
  return frame;
}

// A text set from elsewhere shows from its start, as a long one is read.
void MacroWindow::refresh(int i) {
  // Equal texts are left alone, since setText() would throw away the caret, selection and undo
  // history of a box being edited.
  for (const auto& [box, text] : {std::pair{titles_[i], macros_.MacroTitle(i)}, {contents_[i], macros_.MacroContents(i)}})
    if (box->text() != text) {
      box->setText(text);
      box->setCursorPosition(0);
    }
}

void MacroWindow::LoadBank(int bank, const QString& path) {
  macros_.LoadBank(bank, path);
  // The bank's eight slots are compared here without relying on titleChanged: bank 1 covers 8 to
  // 15.
  for (int i = bank * 8; i < bank * 8 + 8; ++i) refresh(i);
}

void MacroWindow::SaveBank(int bank, const QString& path) { macros_.SaveBank(bank, path); }

void MacroWindow::EditMacro(int index) {
  // A window already shown, even minimized, keeps its place; the stored one is used when it comes
  // out of hiding. index must be 0 to 15.
  if (!isVisible()) {
    Common::WidgetWindow w(this);
    const QString app = ClusterSettings::App();
    const int left = Common::GetLongSetting(app, QStringLiteral("General"), QStringLiteral("MacrosLeft"), QStringLiteral("-1"));
    const int top = Common::GetLongSetting(app, QStringLiteral("General"), QStringLiteral("MacrosTop"), QStringLiteral("-1"));
    // -1 stands for a setting that is not there. Left and top are applied separately, and
    // openWhereNew() is used when neither is stored.
    if (left != -1) w.setLeft(Common::ReasonableLeft(left));
    if (top != -1) w.setTop(Common::ReasonableTop(top));
    if (left == -1 && top == -1) w.openWhereNew();
  }
  show();
  // show() alone leaves a minimized window minimized, so the flag is cleared before the window is
  // raised.
  setWindowState(windowState() & ~Qt::WindowMinimized);
  raise();
  contents_[index]->setFocus();
}

bool MacroWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == filename_ && event->type() == QEvent::MouseMove &&
      (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton) && !filename_->text().isEmpty()) {
    // Qt deletes the QDrag itself, and the drag owns the mime data, so neither is deleted here.
    // exec() returns when the drag has ended; returning true keeps the mouse move from QLineEdit,
    // which would select text.
    auto* drag = new QDrag(filename_);
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kFileMime), filename_->text().toUtf8());
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction);
    return true;
  }
  if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
    // The drag enter and drag move events both derive from QDropEvent, so one cast serves. The
    // data holds no plain text, so the events are accepted here rather than left to the box.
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
        // In front, with the keyboard: the operator types into it next.
        editor_->show();
        editor_->raise();
        editor_->activateWindow();
        // Keeps the double-click from the box, which would select a word.
        return true;
      }
  }
  return QWidget::eventFilter(watched, event);
}

void MacroWindow::DropFileName(int index, const QString& path) {
  // The caret is where it last stood in the box, not under the pointer, since the filter keeps the
  // drag moves from the box. setText() emits no textEdited, so the new contents must be handed to
  // Macros here.
  const QString contents = Macros::InsertFileCommand(contents_[index]->text(), contents_[index]->cursorPosition(), path);
  contents_[index]->setText(contents);
  macros_.SetMacroContents(index, contents);
}

void MacroWindow::closeEvent(QCloseEvent* event) {
  // Only hidden; its place is kept for the next time a macro button opens it.
  Common::WidgetWindow w(this);
  // In twips, as EditMacro() reads it back. No size is stored, because the window's size is fixed.
  const QRect r = w.twips();
  Common::SaveSetting(ClusterSettings::App(), QStringLiteral("General"), QStringLiteral("MacrosLeft"), QString::number(r.left()));
  Common::SaveSetting(ClusterSettings::App(), QStringLiteral("General"), QStringLiteral("MacrosTop"), QString::number(r.top()));
  event->ignore();
  hide();
}
