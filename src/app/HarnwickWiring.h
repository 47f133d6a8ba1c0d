#pragma once

#include <functional>
#include <memory>

class Config;
class HarnwickGrid;
class HarnwickWindows;
namespace SpotDatabaseUI {
class MainWindow;
}

// Where the main window meets the subsystems: its state, the spot store and
// the grid are given here to the subsystems that ask for them. The other
// areas are given by their own Harnwick<Area> (see README.md).
namespace HarnwickWiring {

struct Program {
  SpotDatabaseUI::MainWindow* window = nullptr;
  std::function<void()> terminate;  // the shutdown sequence, then the end
  HarnwickWindows* windows = nullptr;  // the notes and message windows
  Config* config = nullptr;            // asks the main window what its options steer
  HarnwickGrid* grid = nullptr;        // the window's spot grid
};

// Gives them for as long as it lives; the program holds it, and its end takes each back.
class Given {
 public:
  explicit Given(const Program& program);
  ~Given();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace HarnwickWiring
