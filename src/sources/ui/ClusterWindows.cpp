/*
 * Keeps the terminal windows and one shared macro window for its own lifetime and routes signals
 * between them and the sources. The windows exist from construction, but load their looks and
 * placement only at their first Open, which marks them in initialized_; Loaded and Terminate go by
 * those marks. Signals name a window by index, and window() turns that index into a widget, or
 * into null when no window has it.
 */
#include "sources/ui/ClusterWindows.h"

#include "sources/ClusterSources.h"
#include "sources/Macros.h"
#include "sources/ui/ClusterUI.h"
#include "sources/ui/IRCUI.h"
#include "sources/ui/MacroWindow.h"

ClusterWindows::ClusterWindows(ClusterSources& sources, Macros& macros, QObject* parent) : QObject(parent) {
  macroWindow_ = std::make_unique<MacroWindow>(macros);
  for (int i = 0; i < 4; ++i) {
    windows_[i] = std::make_unique<ClusterUI>(sources, i, macros);
    connect(windows_[i].get(), &ClusterUI::editMacroRequested, macroWindow_.get(), &MacroWindow::EditMacro);
    // The window's own signal carries no index, so the lambda adds it.
    connect(windows_[i].get(), &ClusterUI::configRequested, this, [this, i] { Q_EMIT configRequested(i); });
  }
  irc_ = std::make_unique<IRCUI>(sources, macros);
  connect(irc_.get(), &IRCUI::editMacroRequested, macroWindow_.get(), &MacroWindow::EditMacro);
  connect(irc_.get(), &IRCUI::configRequested, this, [this] { Q_EMIT configRequested(ClusterSources::kIRCIndex); });
  // The sources' signals name the cluster windows 0..3 and the IRC window 5.
  connect(&sources, &ClusterSources::windowShown, this, &ClusterWindows::Open);
  connect(&sources, &ClusterSources::talkAlert, this, &ClusterWindows::Open);
  connect(&sources, &ClusterSources::windowHidden, this, [this](int i) {
    if (QWidget* w = window(i)) w->hide();
  });
  // Placement is saved before the hiding, whereas windowHidden above only hides.
  connect(&sources, &ClusterSources::windowClosed, this, [this](int i) {
    if (i == ClusterSources::kIRCIndex) irc_->SaveWindowPosition();
    else if (window(i)) windows_[i]->SaveWindowPosition();
    if (QWidget* w = window(i)) w->hide();
  });
}

// Defined here, where the window types held by unique_ptr are complete.
ClusterWindows::~ClusterWindows() = default;

QWidget* ClusterWindows::window(int i) {
  if (i == ClusterSources::kIRCIndex) return irc_.get();
  return i >= 0 && i < ClusterSources::kClusters ? windows_[i].get() : nullptr;
}

void ClusterWindows::Open(int i) {
  QWidget* w = window(i);
  if (!w) return;
  // Sized and placed before it shows, so that it opens at its own size where it was left or where new windows open.
  if (!initialized_[i]) {
    if (i == ClusterSources::kIRCIndex)
      irc_->InitializeIRCWindow();
    else
      windows_[i]->InitializeClusterWindow();
    // Marked before windowLoaded goes out, so a slot that asks Loaded(i) already gets true.
    initialized_[i] = true;
    Q_EMIT windowLoaded(i);
  }
  w->show();
  w->raise();
}

bool ClusterWindows::Loaded(int i) const { return i >= 0 && i < int(initialized_.size()) && initialized_[std::size_t(i)]; }

void ClusterWindows::Terminate() {
  // A window never opened has not had its stored placement restored, so it is passed over.
  for (int i = 0; i < 4; ++i)
    if (initialized_[i]) windows_[i]->SaveWindowPosition();
  if (initialized_[ClusterSources::kIRCIndex]) irc_->SaveWindowPosition();
}
