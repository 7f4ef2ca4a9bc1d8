// The personal-list tab's wiring: the id-list imports, saving and loading
// the list, its export into the memo, the single additions from the two
// title lists, title recognition with Stop (the last title recognised
// shown in the title view, a click on an unresolved line's candidate
// picking it), the "in.txt" loader and the cut at ";", the list grid's
// double click and the record navigator over MyList.  The imports,
// recognition and the cut are jobs on the worker.
#include <QCheckBox>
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
#include "window/JobRunner.h"
#include "window/MainWindow.h"
#include "window/PersonalListTab.h"
#include "window/ProgressWindow.h"
#include "window/TitleBrowserTab.h"
#include "window/TitleViewTab.h"
#include "window/WorkbenchReport.h"

namespace zemlato {

void MainWindow::ConnectPersonalList() {
  PersonalListTab& tab = *personalList_;

  // Each list job runs on the worker, over a copy of the memo's lines.
  const auto importIds = [this, &tab](IdKind kind) {
    const IdImportOptions options{tab.removeAdded->isChecked(), tab.removeListed->isChecked()};
    RunMemoJob(
        tr("Импорт в список...").toStdU16String(),
        [&tab, kind, options](IMemoLines& lines) { ImportIdList(kind, lines, tab.Queries, tab.List, options); },
        [this] { RepaintTitleLists(); });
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

  // A stoppable run shows Stop on the tab as well as in the progress
  // window; either ends the run before its next line.
  const auto runStoppable = [this, &tab](std::u16string text, std::function<void(IMemoLines&)> work,
                                         std::function<void()> finish) {
    tab.Recognition.StopRequested = false;
    const bool started = RunMemoJob(
        std::move(text), std::move(work),
        [this, finish] {
          SetRecognitionRunning(false);
          if (finish) finish();
        },
        [&tab] { tab.Recognition.StopRequested = true; });
    if (started) SetRecognitionRunning(true);
  };
  On(tab.stop, &QPushButton::clicked, [this] { Jobs().RequestStop(); });
  On(tab.recogniseInPlace, &QPushButton::clicked, [this, &tab, runStoppable] {
    std::vector<std::string> separators;
    const QStringList lines = tab.separators->toPlainText().split('\n');
    for (const QString& line : lines)
      if (!line.isEmpty()) separators.push_back(ToCatalogueText(line));
    // A new run (not one going on from a stop) shows only its own lines'
    // candidates.
    if (tab.Recognition.ResumeLine == 0) tab.candidates->Clear();
    // The memo shows each line's outcome and the candidates join their
    // table as the run goes; the title view shows the last title found once
    // the run ended.
    auto lastFound = std::make_shared<int32_t>(0);
    runStoppable(
        u"Обработка...",
        [this, &tab, separators, lastFound](IMemoLines& memo) {
          const auto observe = [this, &tab, &memo, lastFound](const RecognisedLine& line) {
            if (line.aid != 0) *lastFound = line.aid;
            const std::string text = memo.Line(line.index);
            Jobs().Ask<bool>(
                [&] {
                  tab.Lines.SetLine(line.index, text);
                  if (!line.candidates.empty()) tab.candidates->Add(line);
                  return true;
                },
                false);
          };
          RecogniseInPlace(memo, separators, tab.Queries, tab.List, tab.Recognition, *progress_, observe);
        },
        [this, lastFound] {
          if (*lastFound != 0) titleView_->aid->setValue(*lastFound);
          RepaintTitleLists();
        });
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
  On(tab.cutAtSemicolons, &QPushButton::clicked, [&tab, runStoppable] {
    runStoppable(
        tr("Обрезка строк...").toStdU16String(), [&tab](IMemoLines& memo) { CutAtSemicolons(memo, tab.Recognition.StopRequested); }, {});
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
