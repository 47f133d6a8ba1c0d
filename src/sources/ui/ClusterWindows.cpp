#include "sources/ui/ClusterWindows.h"

#include "sources/ClusterSources.h"
#include "sources/Macros.h"
#include "sources/ui/ClusterUI.h"
#include "sources/ui/MacroWindow.h"

ClusterWindows::ClusterWindows(ClusterSources& sources, Macros& macros, QObject* parent) : QObject(parent) {
  macroWindow_ = std::make_unique<MacroWindow>(macros);
  for (int i = 0; i < 4; ++i) {
    windows_[i] = std::make_unique<ClusterUI>(sources, i, macros);
    connect(windows_[i].get(), &ClusterUI::editMacroRequested, macroWindow_.get(), &MacroWindow::EditMacro);
    connect(windows_[i].get(), &ClusterUI::configRequested, this, &ClusterWindows::configRequested);
  }
  connect(&sources, &ClusterSources::windowShown, this, &ClusterWindows::open);
  connect(&sources, &ClusterSources::windowHidden, this, [this](int i) { windows_[i]->hide(); });
  connect(&sources, &ClusterSources::windowClosed, this, [this](int i) {
    windows_[i]->SaveWindowPosition();
    windows_[i]->hide();
  });
  connect(&sources, &ClusterSources::talkAlert, this, &ClusterWindows::open);
}

ClusterWindows::~ClusterWindows() = default;

void ClusterWindows::open(int i) {
  ClusterUI& w = *windows_[i];
  w.show();
  if (!initialized_[i]) {
    w.InitializeClusterWindow();
    initialized_[i] = true;
  }
  w.raise();
}

void ClusterWindows::Terminate() {
  for (int i = 0; i < 4; ++i)
    if (initialized_[i]) windows_[i]->SaveWindowPosition();
}
