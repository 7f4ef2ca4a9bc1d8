// The "Anime Titles" tab: the quick filter and the manual SQL over the title
// grid (every main and alternative title), the 38 genre labels with their
// "!" and the count of titles they let through over the catalogue list (one
// row per title), the status line of the
// list's current title, and the two additions to the personal list.
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace zemlato {

class GenreLabels;

class TitleBrowserTab final : public QWidget {
  Q_OBJECT

 public:
  explicit TitleBrowserTab(QWidget* parent = nullptr);

  QLineEdit* quickFilter;
  QLineEdit* sql;           // what the title grid runs
  QPushButton* runSql;
  QTableView* titleGrid;    // the names the quick filter found
  GenreLabels* genres;
  QPushButton* regenerate;  // "!"
  QLabel* listCount;        // how many titles the catalogue list holds
  QTableView* catalogueList;  // the titles the genre filter lets through
  QLineEdit* statusLine;
  QPushButton* addFromTitleGrid;
  QPushButton* addFromCatalogueList;
};

}  // namespace zemlato
