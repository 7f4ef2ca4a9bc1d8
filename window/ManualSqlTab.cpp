// The manual-SQL tab's controls and layout.
#include "window/ManualSqlTab.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "window/Controls.h"

namespace zemlato {
namespace {

// The field starts with the first 255 characters of a union over the
// catalogue's names, cut where the field's limit fell.
constexpr const char* kUnionSqlStart =
    "select AnimeTable.ID as AID,AnimeTable.Link as Title from AnimeTable UNION select "
    "AnimeInfo.AID,AnimeInfo.Title from AnimeInfo UNION select AnimeInfo.AID,AnimeInfo.Synonyms "
    "as Title from AnimeInfo where length(Title)>1 UNION select AnimeInfo.AID,AnimeInfo";

}  // namespace

ManualSqlTab::ManualSqlTab(QWidget* parent) : QWidget(parent) {
  setObjectName("TabSheet7");
  sql = Edit("Edit8", kUnionSqlStart);
  sql->setCursorPosition(0);
  run = Button("Button29", tr("SQL"));
  grid = Grid("RxDBGrid6");
  // Whatever the statement selects, its last column takes the room left.
  grid->horizontalHeader()->setStretchLastSection(true);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(Caption(tr("Manual SQL:"), sql));
  top->addWidget(sql, 1);
  top->addWidget(run);
  layout->addLayout(top);
  layout->addWidget(grid, 1);
}

}  // namespace zemlato
