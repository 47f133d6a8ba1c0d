#pragma once

#include <functional>

class HarnwickWindows;
class ScrolledGrid;
namespace SpotDatabaseUI {
class MainWindow;
}

// Where Harnwick's modules meet: each seam the modules leave open is filled
// here with the module that now exists, in one visible place. What has no
// module yet (sources, suite link, services, propagation, bridge, web)
// keeps its seam's default.
namespace HarnwickWiring {

struct Program {
  SpotDatabaseUI::MainWindow* window = nullptr;
  std::function<void()> terminate;  // the shutdown sequence, then the end
  HarnwickWindows* windows = nullptr;  // the notes and message windows
};

void Install(const Program& program);

// The spot grid's splits as the horizontal scroll position reads and writes them.
ScrolledGrid& GridScrollColumns();

}  // namespace HarnwickWiring
