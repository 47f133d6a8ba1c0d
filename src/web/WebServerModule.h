#pragma once

#include <QString>

class WebServerForm;
class WebServerNeighbours;

// The web server's life in the program: its options loaded at start-up (which
// starts it when enabled) and saved at shutdown, the Enable box and Restart
// button, the panel the full page carries, and the guards that keep a page
// and the spot database's dequeue and maintenance apart.
namespace WebServerModule {

void SetNeighbours(WebServerNeighbours* neighbours);
WebServerNeighbours& Neighbours();

// Loads the options into their boxes; an enabled server starts.
void Initialize();
// Stops the server and saves the options.
void Terminate();
// The Enable box (index 0) changed: starts or stops the server.
void WebServerEnableCheck_Click(int index);
void RestartWebCmd_Click();
// The running server, null while it is disabled.
WebServerForm* Form();

void SetSecondaryForm(int panel);
int SecondaryForm();

// True while a page reads the display's rows: the dequeue waits.
bool GetGeneratingSpotDisplay();
// True while a page is built: prune, compaction and clear wait.
bool GetGenerateSpotPageInProgress();

// Held while a page is built; raises the flags above for its life.
class PageInProgress {
 public:
  PageInProgress();
  ~PageInProgress();
  void ReadingDisplay(bool on);
  PageInProgress(const PageInProgress&) = delete;
  PageInProgress& operator=(const PageInProgress&) = delete;

 private:
  bool reading_ = false;
};

}  // namespace WebServerModule
