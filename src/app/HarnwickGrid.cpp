#include "app/HarnwickGrid.h"

#include "common/Options.h"
#include "grid/DisplayLayout.h"
#include "grid/ui/SpotGridController.h"
#include "grid/ui/SpotGridLayoutView.h"
#include "mainwindow/ui/MainWindow.h"

#include <QPointer>
#include <QTableView>

#include <memory>

namespace HarnwickGrid {

namespace {

std::unique_ptr<SpotDatabaseModule::DisplayLayout>& shared() {
  static std::unique_ptr<SpotDatabaseModule::DisplayLayout> l;
  return l;
}

SpotDatabaseModule::DisplayLayout& layout() {
  if (!shared()) shared() = std::make_unique<SpotDatabaseModule::DisplayLayout>();
  return *shared();
}

QPointer<SpotDatabaseUI::SpotGridController>& controller() {
  static QPointer<SpotDatabaseUI::SpotGridController> c;
  return c;
}

QString dateFormat() {
  const OptionsModel* options = Options::Current();
  const QString format = options && options->defined(QStringLiteral("DateFormat")) ? options->value(QStringLiteral("DateFormat")) : QString();
  return format.isEmpty() ? QStringLiteral("ddddd hhnn") : format;
}

}  // namespace

void Install(SpotDatabaseUI::MainWindow* window) {
  // Default widths count characters of the window's text width of "A", in twips.
  const double charWidth = window->fontMetrics().horizontalAdvance(QLatin1Char('A')) * SpotGridLayoutView::kTwipsPerPixel;
  shared() = std::make_unique<SpotDatabaseModule::DisplayLayout>(charWidth);
  controller() = new SpotDatabaseUI::SpotGridController(window->grid(), layout(), window);
  if (OptionsModel* options = Options::Current(); options && options->defined(QStringLiteral("DateFormat")))
    options->onChange(QStringLiteral("DateFormat"), [] { FormatSpotGrid(); });
}

SpotDatabaseUI::SpotGridController* Controller() { return controller().data(); }

SpotDatabaseModule::DisplayLayout& Layout() { return layout(); }

void InitializeDisplayLayout() {
  layout().InitializeSpotdatabaseDisplayLayout();
  if (auto* c = Controller()) c->setSplitSizes(layout().splitSize(0), layout().splitSize(1));
}

void FormatSpotGrid() {
  auto* c = Controller();
  if (!c) return;
  c->setDateFormat(dateFormat());
  c->FormatSpotGrid();
}

void SaveSpotGridLayout() {
  if (auto* c = Controller()) c->SaveSpotGridLayout();
}

void ActivateTolvarEntry(std::int32_t index) {
  if (auto* c = Controller()) c->activation().ActivateTolvarEntry(c->selectedSpotInfo(), index, SpotDatabaseUI::ActivationOptions::Current());
}

}  // namespace HarnwickGrid
