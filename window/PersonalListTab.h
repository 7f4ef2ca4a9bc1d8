// The "My Anime List!" tab: the id-list imports and title recognition over
// the working memo, the two utilities beside them, the personal list's
// save, load and export, and its grid with the record navigator.  Besides
// its controls the tab keeps what the list operations work on while the
// window lives: the memo seen as 8-bit lines, the title queries, the list
// over the catalogue's MyList table and the recognition state that lets a
// stopped run continue later.
#pragma once

#include <QWidget>
#include <memory>

#include "app/EngineTitleQueries.h"
#include "app/PersonalList.h"
#include "app/Recognition.h"
#include "window/CandidateList.h"
#include "window/PlainTextMemoLines.h"

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace zemlato {

class TCatalogue;

class PersonalListTab final : public QWidget {
  Q_OBJECT

 public:
  // `catalogue` must outlive the tab.
  explicit PersonalListTab(TCatalogue& catalogue, QWidget* parent = nullptr);
  ~PersonalListTab() override;

  QPushButton* importAnimeNfoIds;
  QPushButton* importAniDbIds;
  QPushButton* recogniseByTitles;  // disabled for good
  QPushButton* recogniseInPlace;
  QPushButton* stop;  // shown while a run goes
  QPushButton* loadInText;
  QPushButton* cutAtSemicolons;
  QCheckBox* removeAdded;
  QCheckBox* removeListed;
  QCheckBox* identificationMode;  // hidden, does nothing
  QPlainTextEdit* separators;
  QPlainTextEdit* memo;  // the working lines
  CandidateList* candidates;  // the unresolved lines' candidates, under the memo
  QPushButton* save;
  QPushButton* load;
  QPushButton* exportList;
  QTableView* grid;  // MyList
  // The record navigator over MyList.
  QToolButton* first;
  QToolButton* prior;
  QToolButton* next;
  QToolButton* last;
  QToolButton* remove;

  PlainTextMemoLines Lines;
  EngineTitleQueries Queries;
  PersonalList List;
  RecognitionState Recognition;
};

}  // namespace zemlato
