// The browsing tab's controls and layout.
#include "window/TitleBrowserTab.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "window/Controls.h"
#include "window/Fonts.h"
#include "window/GenreLabels.h"

namespace zemlato {

// Builds the browsing tab from top to bottom: a row with the quick filter, a manual SQL line and
// its button; a hint; the title grid beside the genre column; the catalogue list; and a row with
// the status line and two add buttons. It only creates and lays out controls, leaving the public
// members for other code to connect.
TitleBrowserTab::TitleBrowserTab(QWidget* parent) : QWidget(parent) {
  setObjectName("TabSheet1");
  auto* quickCaption = Caption(tr("QuickFilter:"));
  quickCaption->setFont(Bold(font()));
  quickFilter = Named(new QLineEdit, "Edit3", tr("Enter substring like \"naruto\" or ID like \"3030\" here"));
  quickFilter->setFont(JapaneseFont());
  // Makes the label the filter's buddy, so focus meant for the label goes to the filter.
  quickCaption->setBuddy(quickFilter);
  // The SQL line starts with a sample query over AnimeTitlesTemp.
  sql = Edit("Edit4", "select * from AnimeTitlesTemp where upper(Title) like \"%NARU%\" order by AID;");
  runSql = Button("Button4", tr("SQL"));

  titleGrid = Grid("RxDBGrid1", tr("Все официальные варианты названий аниме"));
  SetColumns(titleGrid, {{tr("AID"), kAidSample}, {tr("Title"), {}, true}});

  // Created without a parent; adding it to genreColumn reparents it to the tab.
  genres = new GenreLabels;
  regenerate = Button("Button19", tr("!", "lists the titles of the chosen genres again"), tr("Regenerate list"));
  listCount = ValueLabel("LabelListCount");
  catalogueList = Grid("RxDBGrid4");
  catalogueList->setFont(ConsoleFont());
  SetColumns(catalogueList, {{tr("#"), kAidSample},
                             {tr("Title"), {}, true},
                             {tr("type"), "Special"},
                             {tr("parts"), "9999"},
                             {tr("Year"), "9999"},
                             {tr("genres"), QString(39, 'M')}});
  statusLine = Edit("TntEdit9", {}, true);
  addFromTitleGrid = Button("Button26", tr("Добавить!", "adds the title of the title grid's row"));
  addFromCatalogueList = Button("Button28", tr("Добавить!", "adds the title of the catalogue list's row"));

  // In the top row the SQL line gets twice the filter's spare width. Below it, the middle row and
  // the catalogue list share spare height equally, while the hint and the bottom row keep their
  // natural height.
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(quickCaption);
  top->addWidget(quickFilter, 1);
  top->addWidget(Caption(tr("Manual SQL:"), sql));
  top->addWidget(sql, 2);
  top->addWidget(runSql);
  layout->addLayout(top);
  auto* hint = Caption(tr("используйте QuickFilter для быстрого поиска, двойной щелчок по строке для отображения "
                          "информации"));
  hint->setWordWrap(true);
  layout->addWidget(hint);
  auto* middle = new QHBoxLayout;
  middle->addWidget(titleGrid, 1);
  auto* genreColumn = new QVBoxLayout;
  genreColumn->addWidget(genres);
  genreColumn->addLayout(Row({regenerate, listCount}));
  // The stretch keeps the genre labels and the regenerate row at the top of the column.
  genreColumn->addStretch();
  middle->addLayout(genreColumn);
  layout->addLayout(middle, 1);
  layout->addWidget(catalogueList, 1);
  layout->addLayout(Row({statusLine, addFromTitleGrid, addFromCatalogueList}, false));
}

}  // namespace zemlato
