// The title record tab's controls and layout.
#include "window/TitleViewTab.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "window/Controls.h"
#include "window/Fonts.h"

namespace zemlato {

// Creates every control first and then nests them in layouts. Nothing is connected here: the
// owning window uses the public members to fill the labels and to react to the buttons.
TitleViewTab::TitleViewTab(QWidget* parent) : QWidget(parent) {
  setObjectName("TabSheet5");
  aid = SpinEdit("vAID", true);
  title = ValueLabel("TntLabel1");
  title->setFont(Bold(font(), 12));
  japaneseTitle = ValueLabel("TntLabel2");
  japaneseTitle->setFont(JapaneseFont());
  // A long title is shown whole on more lines; it does not widen the window.
  for (QLabel* label : {title, japaneseTitle}) label->setWordWrap(true);
  synonyms = Memo("TntMemo1", true);
  pictureAddress = Edit("TntEdit7", {}, true);
  openPicture = Button("Button17", tr("Open Pic"));
  producers = Edit("TntEdit8", {}, true);
  description = Memo("TntMemo2", true);
  // With the bar always shown, the wrap width stays the same whether or not the description fills
  // the view.
  description->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  offerNote = ValueLabel("Label30");
  // The label's own palette is copied so that only the text colour changes to green (0, 128, 0)
  // and every other role stays as it was.
  QPalette green = offerNote->palette();
  green.setColor(QPalette::WindowText, QColor(0, 128, 0));
  offerNote->setPalette(green);
  addToList = Button("Button21", tr("Добавить!"));
  // Starts disabled, since no title is shown yet.
  addToList->setEnabled(false);
  typeName = ValueLabel("TntLabel5");
  episodes = ValueLabel("TntLabel6");
  year = ValueLabel("TntLabel7");
  genres = ValueLabel("TntLabel8");
  genres->setWordWrap(true);
  shortNames = ValueLabel("TntLabel4", tr("Short"));
  rating = ValueLabel("Label15", tr("AniDB оценка:"));

  // Right of the texts: the facts two by two, the producers, the four
  // sites' ids with their buttons two by two, and the two actions.
  auto* facts = new QGridLayout;
  // Four caption and value pairs, two pairs to a row.
  const std::pair<QString, QLabel*> factRows[] = {
      {tr("Тип:"), typeName}, {tr("Эпизодов: "), episodes}, {tr("Год создания:"), year}, {tr("Жанры:"), genres}};
  int cell = 0;
  // Each fact goes to row cell / 2, its caption in column (cell % 2) * 2 and its value just right
  // of it. For example, "Жанры:" is cell 3, so it goes to row 1 with its caption in column 2 and
  // its value in column 3.
  for (const auto& [caption, value] : factRows) {
    facts->addWidget(Caption(caption), cell / 2, (cell % 2) * 2);
    facts->addWidget(value, cell / 2, (cell % 2) * 2 + 1);
    ++cell;
  }
  // Below the two rows of pairs, the short names and the rating each span two columns of row 2.
  facts->addWidget(shortNames, 2, 0, 1, 2);
  facts->addWidget(rating, 2, 2, 1, 2);
  // Spare width goes to the value columns 1 and 3, so the captions keep their natural width.
  facts->setColumnStretch(1, 1);
  facts->setColumnStretch(3, 1);

  aniDbId = SpinEdit("RxSpinEdit2", false);
  animeNfoId = SpinEdit("RxSpinEdit4", false);
  animePlanetId = SpinEdit("RxSpinEdit5", false);
  annId = SpinEdit("RxSpinEdit3", false);
  const QString openPage = tr("Open page");
  openAniDb = Button("Button14", openPage);
  openAnimeNfo = Button("Button12", openPage);
  openAnimePlanet = Button("Button13", openPage);
  openAnn = Button("Button11", openPage);
  openPartnerPage = Button("Button15", tr("Open Sorabane' page"));
  auto* links = new QGridLayout;
  const std::tuple<QString, QSpinBox*, QPushButton*> sites[] = {{tr("AniDB:"), aniDbId, openAniDb},
                                                                {tr("AnimeNfo:"), animeNfoId, openAnimeNfo},
                                                                {tr("AnimePlanet:"), animePlanetId, openAnimePlanet},
                                                                {tr("AnimeNewsNetwork:"), annId, openAnn}};
  // The counter is reused and must restart at 0 for the site blocks.
  cell = 0;
  // Each site takes two grid rows: its caption on the upper row, and its spin box and button
  // below. Pairs sit in columns 0–1 or 3–4, leaving column 2 empty between them. For example,
  // AnimePlanet is cell 2, so row is 1 and column is 0. Its caption spans grid row 2, columns 0–1,
  // and its spin box and button go to row 3, columns 0 and 1.
  for (const auto& [caption, spin, button] : sites) {
    const int row = cell / 2;
    const int column = (cell % 2) * 3;
    links->addWidget(Caption(caption, spin), row * 2, column, 1, 2);
    links->addWidget(spin, row * 2 + 1, column);
    links->addWidget(button, row * 2 + 1, column + 1);
    ++cell;
  }

  auto* texts = new QVBoxLayout;
  texts->addWidget(title);
  texts->addWidget(japaneseTitle);
  // Spare height is split 1 : 2 between the synonyms and the description.
  texts->addWidget(synonyms, 1);
  texts->addLayout(Row({pictureAddress, openPicture}, false));
  texts->addWidget(description, 2);
  texts->addWidget(offerNote);
  auto* details = new QVBoxLayout;
  details->addLayout(facts);
  details->addLayout(Row({Caption(tr("Издатели:"), producers), producers}, false));
  details->addLayout(links);
  details->addLayout(Row({openPartnerPage, addToList}, false));
  // Keeps the details packed at the top when the texts column is taller.
  details->addStretch();

  auto* grid = new QGridLayout(this);
  // The AID row spans both columns above the texts and the details.
  grid->addLayout(Row({Caption(tr("AniDB AID:"), aid), aid,
                       Caption(tr("Для поиска используйте закладку Anime Titles (двойной щелчок в таблице)"))}),
                  0, 0, 1, 2);
  grid->addLayout(texts, 1, 0);
  grid->addLayout(details, 1, 1);
  // Spare width is shared 3 : 2 between the texts and the details.
  grid->setColumnStretch(0, 3);
  grid->setColumnStretch(1, 2);
}

}  // namespace zemlato
