/*
 * Couples the packet source to its window and to the macros' packet commands. Initialize loads the
 * settings before the source and the enable state last; the window is prepared when it is first
 * opened, and Terminate saves its placement before the source ends.
 */
#include "app/HarnwickPacket.h"

#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/Options.h"
#include "sources/ClusterSources.h"
#include "sources/PacketSettings.h"

#include <QtSerialPort/qtserialportversion.h>

HarnwickPacket::HarnwickPacket(ClusterSources& sources, Macros& macros)
    : sources_(sources), source_(sources), window_(source_, sources, macros) {
  SetPacketWindow(this);
}

HarnwickPacket::~HarnwickPacket() { SetPacketWindow(nullptr); }

void HarnwickPacket::Initialize() {
  PacketSettings settings(sources_.Options());
  settings.Define();
  settings.Load();
  source_.Initialize();
  source_.Load();
  settings.LoadEnabled();
}

void HarnwickPacket::Terminate() {
  // A window that was never prepared has no placement of its own to save.
  if (window_.Initialized()) window_.SaveWindowPosition();
  source_.Terminate();
}

// Sized and placed before it shows, as the cluster windows are.
void HarnwickPacket::OpenWindow() {
  if (!window_.Initialized()) window_.InitializePacketWindow();
  window_.show();
}

void HarnwickPacket::ShowWindow() {
  if (!Options::Read(OptionKeys::PacketEnabled)) sources_.Options().setChecked(OptionKeys::PacketEnabled.control, true);
  OpenWindow();
  // Restores a minimized window, which show() alone would leave minimized.
  window_.showNormal();
  window_.raise();
  window_.activateWindow();
  sources_.SetSourceHiddenGuarded(PacketSource::kSourceIndex, false);
}

QString HarnwickPacket::SerialPortVersion() { return QStringLiteral(QTSERIALPORT_VERSION_STR); }
