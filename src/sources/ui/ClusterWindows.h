#pragma once

#include <QObject>

#include <array>
#include <memory>

class ClusterSources;
class ClusterUI;
class IRCUI;
class QWidget;
class MacroWindow;
class Macros;

// The four cluster windows, the IRC window and the macro window over the sources:
// a window opens when its cluster is enabled or shown, hides when its
// source asks, closes when the cluster is disabled; Ctrl with a macro key
// opens the macro window on that macro. Made before the sources start, so
// that it sees the windows their start-up opens.
class ClusterWindows : public QObject {
  Q_OBJECT

 public:
  ClusterWindows(ClusterSources& sources, Macros& macros, QObject* parent = nullptr);
  ~ClusterWindows() override;

  ClusterUI& Window(int index) { return *windows_[index]; }
  IRCUI& IRCWindow() { return *irc_; }
  MacroWindow& MacroEditorWindow() { return *macroWindow_; }
  // Shows window `index` (0..3, the IRC window 5) and raises it; the first
  // showing loads its colours, macros and stored placement.
  void Open(int index);
  // Whether window `index` has been shown (and so loaded) in this run.
  bool Loaded(int index) const;
  // Shutdown: every window's placement saved.
  void Terminate();

 Q_SIGNALS:
  // A window's "Config": cluster window 0..3 or the IRC window 5.
  void configRequested(int index);
  // Window `index` was shown for the first time in this run.
  void windowLoaded(int index);

 private:
  QWidget* window(int index);

  std::array<std::unique_ptr<ClusterUI>, 4> windows_;
  std::unique_ptr<IRCUI> irc_;
  std::array<bool, 6> initialized_{};
  std::unique_ptr<MacroWindow> macroWindow_;
};
