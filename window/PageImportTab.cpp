// The import tab's controls and layout.
#include "window/PageImportTab.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

#include "window/Controls.h"
#include "window/FolderChooser.h"

namespace zemlato {

PageImportTab::PageImportTab(IDialogs& dialogs, const QString& start, QWidget* parent) : QWidget(parent) {
  setObjectName("TabSheet2");
  tryPage = Button("Button1", tr("ProcessFile"));
  searchNextTag = Button("Button8", tr("SearchNextTag"));
  tag = Edit("Edit5", "td");
  // The chooser opens in `start` and uses `dialogs`, which is why both are passed through the
  // constructor.
  folder = Named(new FolderChooser(dialogs, start), "DirectoryEdit2", tr("Import every saved page of a folder"));
  saveTables = Button("Button9", tr("SaveTable"));
  loadTables = Button("Button10", tr("LoadTable"));
  clearTables = Button("Button16", tr("ClearTable"));
  clean = Button("Button30", tr("Clean"), tr("Empties the page view and the report"));
  importTitleDump = Button("ButtonImportTitles", tr("Import AniDB titles..."),
                           tr("Fill the catalogue from AniDB's title dump (anime-titles.dat or .dat.gz)"));
  // The caption has no buddy control, so it only shows the warning text. Word wrap lets the long
  // text fit the tab's width.
  auto* warning = Caption(tr("Эта панель служит для добавления в базу данных информации из HTML файлов. Если не "
                             "знаете что делаете, не трогайте."));
  warning->setWordWrap(true);
  QPalette teal = warning->palette();
  // This sets teal text on the caption.
  teal.setColor(QPalette::WindowText, QColor(0, 128, 128));
  warning->setPalette(teal);
  pageText = Named(new QTextEdit, "RichEdit1");
  report = Named(new QTextEdit, "RichEdit2");
  QFont reportFont = report->font();
  // The report uses 12-point text. The page view keeps its default font.
  reportFont.setPointSize(12);
  report->setFont(reportFont);
  catalogueGrid = Grid("TntDBGrid1");
  // The columns of AnimeInfo, in its field order.
  SetColumns(catalogueGrid, {{tr("AID"), kAidSample},
                             {tr("Title"), QString(30, 'M')},
                             {tr("Picture"), "99999.jpg"},
                             {tr("Episodes"), "9999"},
                             {tr("Year"), "9999"},
                             {tr("ANN id"), kAidSample},
                             {tr("AnimeNfo id"), kAidSample},
                             {tr("AnimePlanet id"), kAidSample},
                             {tr("Rating"), "9999"},
                             {tr("Japanese"), QString(12, 'M')},
                             {tr("Synonyms"), QString(30, 'M')},
                             {tr("Short names"), QString(8, 'M')},
                             {tr("Type"), "Special"},
                             {tr("Producer"), QString(20, 'M')},
                             {tr("Address"), QString(12, 'M')},
                             {tr("Genres"), QString(39, 'M')}});

  auto* layout = new QVBoxLayout(this);
  // The folder chooser sits in the same row as the single-page buttons and the tag field.
  layout->addLayout(Row({tryPage, searchNextTag, tag, folder}));
  layout->addLayout(Row({saveTables, loadTables, clearTables, clean, importTitleDump}));
  layout->addWidget(warning);
  auto* views = new QHBoxLayout;
  views->addWidget(pageText);
  views->addWidget(report);
  // The side-by-side page view and report, and the catalogue grid below them, both have stretch 1.
  // They share the tab's spare height equally.
  layout->addLayout(views, 1);
  layout->addWidget(catalogueGrid, 1);
}

}  // namespace zemlato
