// The personal-list tab's wiring: the id-list imports, saving and loading
// the list, its export into the memo, the single additions from the two
// title lists, title recognition with Stop, the "in.txt" loader and the
// cut at ";", and the record navigator over MyList.  Also the memo adapter
// the list operations read and rewrite.
#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <filesystem>
#include <utility>

#include "app/IdListImport.h"
#include "app/ListExport.h"
#include "app/RecognitionWorkbench.h"
#include "window/MainWindow.h"
#include "window/PersonalListTab.h"
#include "window/ProgressWindow.h"
#include "app/Markup.h"
#include "app/NameText.h"
#include "window/WorkbenchReport.h"

namespace zemlato {

std::size_t PlainTextMemoLines::Count() const {
  const QTextDocument& document = *edit_.document();
  const int blocks = document.blockCount();
  // The empty block after a final line break is not a line.
  return static_cast<std::size_t>(document.lastBlock().text().isEmpty() ? blocks - 1 : blocks);
}

std::string PlainTextMemoLines::Line(std::size_t index) const {
  return WideToCharRefs(edit_.document()->findBlockByNumber(static_cast<int>(index)).text().toStdU16String());
}

void PlainTextMemoLines::SetLine(std::size_t index, const std::string& text) {
  QTextCursor cursor(edit_.document()->findBlockByNumber(static_cast<int>(index)));
  cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  cursor.insertText(QString::fromStdU16String(NameText(text)));
}

void PlainTextMemoLines::Remove(std::size_t index) {
  const QTextBlock block = edit_.document()->findBlockByNumber(static_cast<int>(index));
  QTextCursor cursor(block);
  if (block.next().isValid()) {
    // The line and its line break.
    cursor.setPosition(block.next().position(), QTextCursor::KeepAnchor);
  } else {
    // The last line and the line break before it.
    cursor.setPosition(block.position() + block.length() - 1);
    cursor.setPosition(block.previous().isValid() ? block.position() - 1 : block.position(),
                       QTextCursor::KeepAnchor);
  }
  cursor.removeSelectedText();
}

void PlainTextMemoLines::Assign(std::vector<std::string> lines) {
  QStringList text;
  for (const std::string& line : lines) text << QString::fromStdU16String(NameText(line));
  edit_.setPlainText(text.join('\n'));
}

void MainWindow::ConnectPersonalList() {
  personalList_ = std::make_unique<PersonalListTab>(*catalogue_, *Child<QPlainTextEdit>("Memo2"));
  PersonalListTab& tab = *personalList_;

  const auto importIds = [this, &tab](IdKind kind) {
    ImportIdList(kind, tab.Memo, tab.Queries, tab.List,
                 {Child<QCheckBox>("CheckBox2")->isChecked(), Child<QCheckBox>("CheckBox3")->isChecked()});
    RepaintTitleLists();
  };
  On(Child<QPushButton>("Button20"), &QPushButton::clicked, [importIds] { importIds(IdKind::AnimeNfo); });
  On(Child<QPushButton>("Button25"), &QPushButton::clicked, [importIds] { importIds(IdKind::AniDB); });

  const auto listFile = [this] { return std::filesystem::path(catalogue_->DataFolder()) / kMyListFileName; };
  On(Child<QPushButton>("Button22"), &QPushButton::clicked, [this, &tab, listFile] {
    ProgressScope progress(*progress_, std::u16string(kSavingTablesText));
    tab.List.Save(listFile());
  });
  On(Child<QPushButton>("Button23"), &QPushButton::clicked, [this, &tab, listFile] {
    if (tab.List.Load(listFile())) RepaintTitleLists();
  });
  On(Child<QPushButton>("Button24"), &QPushButton::clicked,
     [&tab] { tab.Memo.Assign(ExportLines(tab.List.Rows(), tab.Queries)); });

  // A single addition shows the title and performs "Добавить!" when the
  // view offers it.
  const auto addTitle = [this](int32_t aid) {
    Child<QSpinBox>("vAID")->setValue(aid);
    if (Child<QPushButton>("Button21")->isEnabled()) Child<QPushButton>("Button21")->click();
    RepaintTitleLists();
    Child<QLineEdit>("Edit3")->setFocus();
  };
  On(Child<QPushButton>("Button26"), &QPushButton::clicked,
     [this, addTitle] { addTitle(catalogue_->TitleGridAid()); });
  On(Child<QPushButton>("Button28"), &QPushButton::clicked,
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
  On(Child<QPushButton>("Button31"), &QPushButton::clicked, [this, &tab] {
    tab.Recognition.StopRequested = true;
    SetRecognitionRunning(false);
  });
  On(Child<QPushButton>("Button32"), &QPushButton::clicked, [this, &tab, whileStoppable] {
    std::vector<std::string> separators;
    const QStringList lines = Child<QPlainTextEdit>("TntMemo3")->toPlainText().split('\n');
    for (const QString& line : lines)
      if (!line.isEmpty()) separators.push_back(ToCatalogueText(line));
    whileStoppable([&] { RecogniseInPlace(tab.Memo, separators, tab.Queries, tab.List, tab.Recognition, *progress_); });
    RepaintTitleLists();
  });
  On(Child<QPushButton>("Button33"), &QPushButton::clicked,
     [&tab] { LoadInText(std::filesystem::current_path(), tab.Memo); });
  On(Child<QPushButton>("Button34"), &QPushButton::clicked, [&tab, whileStoppable] {
    whileStoppable([&] { CutAtSemicolons(tab.Memo, tab.Recognition.StopRequested, [] {
                     QCoreApplication::processEvents();
                   }); });
  });

  // The record navigator over the personal list.
  kestrin::TKestrinTable& myList = catalogue_->MyList();
  const std::pair<const char*, std::function<void()>> moves[] = {
      {"nbFirst", [&myList] { myList.First(); }},
      {"nbPrior", [&myList] { myList.Prior(); }},
      {"nbNext", [&myList] { myList.Next(); }},
      {"nbLast", [&myList] { myList.Last(); }},
      {"nbDelete", [&myList] {
         if (myList.Active() && !myList.IsEmpty()) myList.Delete();
       }}};
  for (const auto& [name, move] : moves) On(Child<QToolButton>(name), &QToolButton::clicked, move);
}

}  // namespace zemlato
