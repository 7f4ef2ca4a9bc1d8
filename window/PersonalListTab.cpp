// The personal-list tab's controls and layout.
#include "window/PersonalListTab.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/Catalogue.h"
#include "window/Controls.h"
#include "window/Fonts.h"

namespace zemlato {

// Builds the personal-list tab with three regions: the import, recognition and utility buttons,
// option boxes and separator memo in a left column; the working memo above the candidate list in a
// right column; and the MyList grid and a record navigator across the full width. The members are
// initialised in declaration order, so memo exists before Lines wraps it, and List is built from
// the catalogue's MyList and MyListAids. Nothing here connects signals; the public controls and
// the Lines, Queries, List and Recognition members are left for the tab's user.
PersonalListTab::PersonalListTab(TCatalogue& catalogue, QWidget* parent)
    : QWidget(parent),
      memo(Memo("Memo2")),
      Lines(*memo),
      List(catalogue.MyList(), catalogue.MyListAids()) {
  setObjectName("TabSheet6");
  importAnimeNfoIds = Button("Button20", tr("Импорт в список из перечня номеров AnimeNfo"));
  importAniDbIds = Button("Button25", tr("Импорт в список из перечня номеров AniDB"));
  recogniseByTitles = Button("Button27", tr("по распознаванию названий"),
                             tr("Not available: \"на месте(подExcel)\" recognises the titles of the memo's lines"));
  // The tooltip points the user to the in-place recognition button, which stays enabled.
  recogniseByTitles->setEnabled(false);
  recogniseInPlace = Button("Button32", tr("на месте(подExcel)"));
  stop = Button("Button31", tr("Stop"));
  // Hidden at construction; nothing in this constructor shows it.
  stop->setVisible(false);
  loadInText = Button("Button33", tr("Button33", "loads in.txt into the memo"),
                      tr("Loads in.txt of the current folder into the memo and empties out.txt there"));
  // Shares the source text "Button33" with the button above, and only the disambiguation differs,
  // so each of the two gets its own translation.
  cutAtSemicolons = Button("Button34", tr("Button33", "cuts every memo line at its first semicolon"),
                           tr("Cuts every memo line at its first semicolon"));
  // Names the box and starts it checked, so by default both kinds of title lines are removed.
  const auto checked = [](const char* name, const QString& caption) {
    auto* box = Named(new QCheckBox(caption), name);
    box->setChecked(true);
    return box;
  };
  removeAdded = checked("CheckBox2", tr("Стирать внесённые строки загловков"));
  removeListed = checked("CheckBox3", tr("Стирать существующие строки заголовков"));
  identificationMode = Named(new QCheckBox(tr("Режим идентификации")), "CheckBox4");
  identificationMode->setVisible(false);
  separators = Memo("TntMemo3");
  // Created without a parent; adding it to memoColumn below reparents it to the tab, which then
  // owns it.
  candidates = new CandidateList;
  // A fixed-pitch font, no wrapping and permanent scroll bars keep each memo line on one visual
  // row, so a line on screen is the line that Lines reads and rewrites.
  memo->setFont(ConsoleFont());
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  save = Button("Button22", tr("Save"));
  load = Button("Button23", tr("Load"));
  exportList = Button("Button24", tr("Export"));
  grid = Grid("RxDBGrid5");
  SetColumns(grid, {{tr("auto"), kAidSample},
                    {tr("AID"), kAidSample},
                    {tr("Title"), {}, true},
                    {tr("Comment"), QString(40, 'x')}});

  auto* navigator = Named(new QWidget, "DBNavigator1");
  auto* moves = new QHBoxLayout(navigator);
  moves->setContentsMargins(0, 0, 0, 0);
  moves->setSpacing(0);
  // Each call appends its button to the navigator's row, so the call order below is the
  // left-to-right order of the buttons.
  const auto move = [moves](const char* name, const char* text, const QString& hint) {
    auto* button = Named(new QToolButton, name, hint);
    button->setText(text);
    moves->addWidget(button);
    return button;
  };
  first = move("nbFirst", "|<", tr("First entry"));
  prior = move("nbPrior", "<", tr("Previous entry"));
  next = move("nbNext", ">", tr("Next entry"));
  last = move("nbLast", ">|", tr("Last entry"));
  remove = move("nbDelete", "-", tr("Delete the entry"));
  // The stretch after the buttons keeps them packed at the left edge.
  moves->addStretch();

  // Row 0 holds the import column in column 0 and the memo column in column 1; the grid and
  // navigator each span both columns in rows 1 and 2.
  auto* layout = new QGridLayout(this);
  auto* imports = new QVBoxLayout;
  imports->addWidget(importAnimeNfoIds);
  imports->addWidget(importAniDbIds);
  imports->addLayout(Row({recogniseByTitles, recogniseInPlace, stop}));
  imports->addLayout(Row({loadInText, cutAtSemicolons}));
  imports->addWidget(removeAdded);
  imports->addWidget(removeListed);
  imports->addWidget(identificationMode);
  imports->addWidget(Caption(tr("Разделители вариантов:"), separators));
  imports->addWidget(separators);
  imports->addLayout(Row({save, load, exportList}));
  layout->addLayout(imports, 0, 0);
  auto* memoColumn = new QVBoxLayout;
  // Stretch 3 against the candidates' 1 gives the memo three quarters of that column's spare
  // height.
  memoColumn->addWidget(memo, 3);
  memoColumn->addWidget(Caption(CandidateList::CaptionText(), candidates));
  memoColumn->addWidget(candidates, 1);
  layout->addLayout(memoColumn, 0, 1);
  layout->addWidget(grid, 1, 0, 1, 2);
  layout->addWidget(navigator, 2, 0, 1, 2);
  // Spare width goes to the memo column only; spare height is shared 1:2 between the top row and
  // the grid, and the navigator row keeps its natural height.
  layout->setColumnStretch(1, 1);
  layout->setRowStretch(0, 1);
  layout->setRowStretch(1, 2);
}

// The child widgets are deleted by QWidget's destructor through their parent.
PersonalListTab::~PersonalListTab() = default;

}  // namespace zemlato
