// The personal-list tab's wiring: the id-list imports, saving and loading
// the list, its export into the memo, the single additions from the two
// title lists, title recognition with Stop (each recognised title shown in
// the title view, a click on an unresolved line's candidate picking it), the "in.txt" loader and the cut at ";", the list grid's
// double click and the record navigator over MyList.
#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>
#include <filesystem>
#include <utility>

#include "app/IdListImport.h"
#include "app/ListExport.h"
#include "app/RecognitionWorkbench.h"
#include "window/Dialogs.h"
#include "window/MainWindow.h"
#include "window/PersonalListTab.h"
#include "window/ProgressWindow.h"
#include "window/TitleBrowserTab.h"
#include "window/TitleViewTab.h"
#include "window/WorkbenchReport.h"

namespace zemlato {

void MainWindow::ConnectPersonalList() {
  PersonalListTab& tab = *personalList_;

  const auto importIds = [this, &tab](IdKind kind) {
    ImportIdList(kind, tab.Lines, tab.Queries, tab.List,
                 {tab.removeAdded->isChecked(), tab.removeListed->isChecked()});
    RepaintTitleLists();
  };
  On(tab.importAnimeNfoIds, &QPushButton::clicked, [importIds] { importIds(IdKind::AnimeNfo); });
  On(tab.importAniDbIds, &QPushButton::clicked, [importIds] { importIds(IdKind::AniDB); });

  On(tab.save, &QPushButton::clicked, [this] { SaveMyList(); });
  On(tab.load, &QPushButton::clicked, [this] {
    if (catalogue_->LoadMyList()) RepaintTitleLists();
  });
  On(tab.exportList, &QPushButton::clicked, [&tab] { tab.Lines.Assign(ExportLines(tab.List.Rows(), tab.Queries)); });

  // A single addition shows the title and performs "Добавить!" when the
  // view offers it.
  const auto addTitle = [this](int32_t aid) {
    titleView_->aid->setValue(aid);
    if (titleView_->addToList->isEnabled()) titleView_->addToList->click();
    RepaintTitleLists();
    titleBrowser_->quickFilter->setFocus();
  };
  On(titleBrowser_->addFromTitleGrid, &QPushButton::clicked, [this, addTitle] { addTitle(catalogue_->TitleGridAid()); });
  On(titleBrowser_->addFromCatalogueList, &QPushButton::clicked,
     [this, addTitle] { addTitle(catalogue_->CatalogueListAid()); });

  // Stop is shown while a run goes; the run ends before its next line.
  const auto whileStoppable = [this, &tab](const std::function<void()>& work) {
    tab.Recognition.StopRequested = false;
    SetRecognitionRunning(true);
    struct HideStop {
      MainWindow& window;
      ~HideStop() { window.SetRecognitionRunning(false); }
    } hide{*this};
    work();
  };
  On(tab.stop, &QPushButton::clicked, [this, &tab] {
    tab.Recognition.StopRequested = true;
    SetRecognitionRunning(false);
  });
  On(tab.recogniseInPlace, &QPushButton::clicked, [this, &tab, whileStoppable] {
    std::vector<std::string> separators;
    const QStringList lines = tab.separators->toPlainText().split('\n');
    for (const QString& line : lines)
      if (!line.isEmpty()) separators.push_back(ToCatalogueText(line));
    // A new run (not one going on from a stop) shows only its own lines'
    // candidates.
    if (tab.Recognition.ResumeLine == 0) tab.candidates->Clear();
    whileStoppable([&] {
      RecogniseInPlace(tab.Lines, separators, tab.Queries, tab.List, tab.Recognition, *progress_,
                       [this, &tab](const RecognisedLine& line) {
                         if (line.aid != 0) titleView_->aid->setValue(line.aid);
                         if (!line.candidates.empty()) tab.candidates->Add(line);
                       });
    });
    RepaintTitleLists();
  });
  // A click on a candidate picks it for its line.
  On(tab.candidates, &QTableWidget::cellClicked, [this, &tab](int row, int) {
    const std::optional<CandidateList::Pick> pick = tab.candidates->PickAt(row);
    if (!pick) return;
    const std::size_t index = pick->line.index;
    if (AcceptCandidate(tab.Lines, pick->line, pick->aid, tab.Queries, tab.List)) {
      titleView_->aid->setValue(pick->aid);
      RepaintTitleLists();
    }
    tab.candidates->RemoveLine(index);
  });
  On(tab.loadInText, &QPushButton::clicked, [this, &tab] {
    const std::filesystem::path folder = std::filesystem::current_path();
    const QString shown = QString::fromStdU16String(folder.u16string());
    switch (LoadInText(folder, tab.Lines)) {
      case InTextLoad::Loaded:
        break;
      case InTextLoad::NoInput:
        dialogs_.ShowMessage(this, tr("There is no in.txt in %1").arg(shown));
        break;
      case InTextLoad::OutputNotWritable:
        dialogs_.ShowMessage(this, tr("out.txt cannot be written in %1").arg(shown));
        break;
    }
  });
  On(tab.cutAtSemicolons, &QPushButton::clicked, [&tab, whileStoppable] {
    whileStoppable([&] {
      CutAtSemicolons(tab.Lines, tab.Recognition.StopRequested, [] { QCoreApplication::processEvents(); });
    });
  });

  // The double click is watched on the grid itself: moving MyList to the
  // clicked row makes its model read every row again, which makes the
  // grid forget the press a double click is matched with.
  tab.grid->viewport()->installEventFilter(this);

  // The record navigator over the personal list.
  kestrin::TKestrinTable& myList = catalogue_->MyList();
  On(tab.first, &QToolButton::clicked, [&myList] { myList.First(); });
  On(tab.prior, &QToolButton::clicked, [&myList] { myList.Prior(); });
  On(tab.next, &QToolButton::clicked, [&myList] { myList.Next(); });
  On(tab.last, &QToolButton::clicked, [&myList] { myList.Last(); });
  On(tab.remove, &QToolButton::clicked, [&myList] {
    if (myList.Active() && !myList.IsEmpty()) myList.Delete();
  });
}

}  // namespace zemlato
