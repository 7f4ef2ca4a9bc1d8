// The "HTML->Anime Info" tab: the import workbench - a single page's trial
// run and its tag selection, the folder import, the title dump import - and
// the whole-catalogue save, load and clear, over a grid of the catalogue.
#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;
class QTableView;
class QTextEdit;

namespace zemlato {

class FolderChooser;
class IDialogs;

class PageImportTab final : public QWidget {
  Q_OBJECT

 public:
  // The folder chooser starts in `folder`; `dialogs` must outlive the tab.
  PageImportTab(IDialogs& dialogs, const QString& folder, QWidget* parent = nullptr);

  QPushButton* tryPage;  // "ProcessFile"
  QPushButton* searchNextTag;
  QLineEdit* tag;
  FolderChooser* folder;  // a chosen folder is imported
  QPushButton* saveTables;
  QPushButton* loadTables;
  QPushButton* clearTables;
  QPushButton* clean;  // empties the page view and the report
  QPushButton* importTitleDump;
  QTextEdit* pageText;
  QTextEdit* report;
  QTableView* catalogueGrid;  // AnimeInfo
};

}  // namespace zemlato
