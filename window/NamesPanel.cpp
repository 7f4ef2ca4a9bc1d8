// The names panel's controls and layout.
#include "window/NamesPanel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

#include "window/Controls.h"
#include "window/Fonts.h"

namespace zemlato {
namespace {

// The panel height is fixed in pixels and does not change with the window.
constexpr int kPanelHeight = 125;

}  // namespace

NamesPanel::NamesPanel(QWidget* parent) : QWidget(parent) {
  setObjectName("Panel1");
  setFixedHeight(kPanelHeight);
  names = Grid("RxDBGrid2", tr("Synonims for selected anime ID and source"));
  // With its header hidden, the grid shows only the names. The last, and only, column is stretched
  // so it fills the grid's width.
  names->horizontalHeader()->hide();
  names->horizontalHeader()->setStretchLastSection(true);  // one column of names
  names->setFont(ArialFont());
  references = Edit("TntEdit2", {});
  japanese = Named(new QLineEdit, "TntEdit3", tr("If you can not see Japanese charcters, install font \"MS Mincho\""));
  japanese->setFont(JapaneseFont(16));

  auto* fields = new QGridLayout;
  fields->addWidget(Caption(tr("IE"), references), 0, 0);
  fields->addWidget(references, 0, 1);
  fields->addWidget(Caption(tr("Japanese"), japanese), 1, 0);
  fields->addWidget(japanese, 1, 1);
  // The empty third row takes the spare height, which keeps the two fields at the top.
  fields->setRowStretch(2, 1);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  // The grid and the fields each have a stretch factor of 1, so they split the panel's width in
  // half.
  layout->addWidget(names, 1);
  layout->addLayout(fields, 1);
}

}  // namespace zemlato
