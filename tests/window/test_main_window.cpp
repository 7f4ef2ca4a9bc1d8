// The main window as built: every named control on its tab with its caption
// and state, the timers, the personal list's Stop button, the focus rule of
// the browsing tab and the pickers.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontDatabase>
#include <QPushButton>
#include <QComboBox>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>

#include "app/ServiceHosts.h"
#include "tests/support/QtTestApplication.h"
#include "window/FolderChooser.h"
#include "window/MainWindow.h"
#include "window/ProgressWindow.h"

namespace zemlato {
namespace {

using testing::ScriptedDialogs;

class MainWindowTest : public testing::ApplicationTest {
 protected:
  template <class Widget = QWidget>
  Widget* Control(const char* name) {
    auto* widget = window.findChild<Widget*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }

  QTemporaryDir data;
  ScriptedDialogs dialogs;
  MainWindow window{dialogs, data.path().toStdString()};
};

// The text a control shows: a button's or label's caption, a field's text.
QString CaptionOf(const QWidget* widget) {
  if (auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
  if (auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
  if (auto* edit = qobject_cast<const QLineEdit*>(widget)) return edit->text();
  if (auto* combo = qobject_cast<const QComboBox*>(widget)) return combo->currentText();
  if (auto* memo = qobject_cast<const QPlainTextEdit*>(widget)) return memo->toPlainText();
  if (auto* rich = qobject_cast<const QTextEdit*>(widget)) return rich->toPlainText();
  return {};
}

// The tab page or panel a control sits on.
QString PlaceOf(const QWidget* widget) {
  for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
    if (up->objectName().startsWith("TabSheet") || up->objectName() == "Panel1")
      return up->objectName();
  return {};
}

struct ControlCase {
  const char* name;
  const char* place;
  const char* caption;  // nullptr: not checked
  bool visible = true;
  bool enabled = true;
  const char* hint = nullptr;
};

const ControlCase kControls[] = {
    // "Anime Info"
    {"vAID", "TabSheet5", nullptr},
    {"TntLabel1", "TabSheet5", ""},
    {"TntLabel2", "TabSheet5", ""},
    {"TntMemo1", "TabSheet5", ""},
    {"TntEdit7", "TabSheet5", ""},
    {"Label15", "TabSheet5", "AniDB оценка:"},
    {"TntEdit8", "TabSheet5", ""},
    {"TntMemo2", "TabSheet5", ""},
    {"TntLabel4", "TabSheet5", "Short"},
    {"TntLabel5", "TabSheet5", ""},
    {"TntLabel6", "TabSheet5", ""},
    {"TntLabel7", "TabSheet5", ""},
    {"TntLabel8", "TabSheet5", ""},
    {"Label30", "TabSheet5", ""},
    {"RxSpinEdit2", "TabSheet5", nullptr, true, false},
    {"RxSpinEdit3", "TabSheet5", nullptr, true, false},
    {"RxSpinEdit4", "TabSheet5", nullptr, true, false},
    {"RxSpinEdit5", "TabSheet5", nullptr, true, false},
    {"Button11", "TabSheet5", "Open page"},
    {"Button12", "TabSheet5", "Open page"},
    {"Button13", "TabSheet5", "Open page"},
    {"Button14", "TabSheet5", "Open page"},
    {"Button15", "TabSheet5", "Open Sorabane' page"},
    {"Button17", "TabSheet5", "Open Pic"},
    {"Button21", "TabSheet5", "Добавить!", true, false},
    // "Anime Titles"
    {"Edit3", "TabSheet1", "", true, true,
     "Enter substring like \"naruto\" or ID like \"3030\" here"},
    {"Edit4", "TabSheet1",
     "select * from AnimeTitlesTemp where upper(Title) like \"%NARU%\" order by AID;"},
    {"Button4", "TabSheet1", "SQL"},
    {"RxDBGrid1", "TabSheet1", nullptr, true, true, "Все официальные варианты названий аниме"},
    {"GenreLabels", "TabSheet1", nullptr},
    {"Button19", "TabSheet1", "!", true, true, "Regenerate list"},
    {"RxDBGrid4", "TabSheet1", nullptr},
    {"TntEdit9", "TabSheet1", ""},
    {"Button26", "TabSheet1", "Добавить!"},
    {"Button28", "TabSheet1", "Добавить!"},
    // "Online Features"
    {"Button7", "TabSheet3", "Search in AnimeNfo"},
    {"txtQuery", "TabSheet3", "Eva"},
    {"Button18", "TabSheet3", "Rerequest Sorabane"},
    {"Memo1", "TabSheet3", ""},
    {"Edit6", "TabSheet3", ""},
    {"Edit7", "TabSheet3", "8080"},
    {"txtServer", "TabSheet3", kSearchServerHost, true, false},
    {"txtPort", "TabSheet3", "3000", true, false},
    {"Label11", "TabSheet3", ""},
    {"rchResult", "TabSheet3",
     "to start search in AnimeNfo database, enter search substring above and click \"Search "
     "titles\""},
    // "HTML->Anime Info"
    {"Button1", "TabSheet2", "ProcessFile"},
    {"Button8", "TabSheet2", "SearchNextTag"},
    {"Edit5", "TabSheet2", "td"},
    {"DirectoryEdit2", "TabSheet2", nullptr},
    {"Button9", "TabSheet2", "SaveTable"},
    {"Button10", "TabSheet2", "LoadTable"},
    {"Button16", "TabSheet2", "ClearTable"},
    {"Button30", "TabSheet2", "Clean"},
    {"RichEdit1", "TabSheet2", ""},
    {"RichEdit2", "TabSheet2", ""},
    {"TntDBGrid1", "TabSheet2", nullptr},
    // "My Anime List!"
    {"Button20", "TabSheet6", "Импорт в список из перечня номеров AnimeNfo"},
    {"Button25", "TabSheet6", "Импорт в список из перечня номеров AniDB"},
    {"Button27", "TabSheet6", "по распознаванию названий", true, false},
    {"Button32", "TabSheet6", "на месте(подExcel)"},
    {"Button31", "TabSheet6", "Stop", false, true},
    {"Button33", "TabSheet6", "Button33"},
    {"Button34", "TabSheet6", "Button33"},
    {"CheckBox2", "TabSheet6", "Стирать внесённые строки загловков"},
    {"CheckBox3", "TabSheet6", "Стирать существующие строки заголовков"},
    {"CheckBox4", "TabSheet6", "Режим идентификации", false, true},
    {"TntMemo3", "TabSheet6", ""},
    {"Memo2", "TabSheet6", ""},
    {"Button22", "TabSheet6", "Save"},
    {"Button23", "TabSheet6", "Load"},
    {"Button24", "TabSheet6", "Export"},
    {"RxDBGrid5", "TabSheet6", nullptr},
    {"DBNavigator1", "TabSheet6", nullptr},
    // "TabSheet7"
    {"Edit8", "TabSheet7", nullptr},
    {"Button29", "TabSheet7", "SQL"},
    {"RxDBGrid6", "TabSheet7", nullptr},
    // Bottom panel
    {"RxDBGrid2", "Panel1", nullptr, true, true, "Synonims for selected anime ID and source"},
    {"TntEdit2", "Panel1", ""},
    {"TntEdit3", "Panel1", "", true, true,
     "If you can not see Japanese charcters, install font \"MS Mincho\""},
};

TEST_F(MainWindowTest, EveryControlSitsOnItsTabWithItsCaptionAndState) {
  for (const ControlCase& expected : kControls) {
    SCOPED_TRACE(expected.name);
    QWidget* control = Control(expected.name);
    if (!control) continue;
    EXPECT_EQ(PlaceOf(control), expected.place);
    if (expected.caption) {
      EXPECT_EQ(CaptionOf(control), QString(expected.caption));
    }
    EXPECT_EQ(control->isVisibleTo(window.findChild<QWidget*>(expected.place)), expected.visible);
    EXPECT_EQ(control->isEnabled(), expected.enabled);
    if (expected.hint) {
      EXPECT_EQ(control->toolTip(), QString(expected.hint));
    }
  }
}

TEST_F(MainWindowTest, WindowTabsAndGridsStartAsDesigned) {
  EXPECT_EQ(window.windowTitle(), QString(kMainWindowCaption));
  EXPECT_EQ(window.size(), QSize(760, 516));
  EXPECT_LE(window.minimumSizeHint().width(), 760) << "the designed size holds every tab";
  EXPECT_LE(window.minimumSizeHint().height(), 516) << "the designed size holds every tab";
  EXPECT_EQ(Control("Panel1")->height(), 125);

  auto* tabs = Control<QTabWidget>("PageControl1");
  const QStringList titles = {"Anime Info",       "Anime Titles",   "Online Features",
                              "HTML->Anime Info", "My Anime List!", "TabSheet7"};
  const QStringList pages = {"TabSheet5", "TabSheet1", "TabSheet3",
                             "TabSheet2", "TabSheet6", "TabSheet7"};
  ASSERT_EQ(tabs->count(), titles.size());
  for (int i = 0; i < tabs->count(); ++i) {
    EXPECT_EQ(tabs->tabText(i), titles[i]);
    EXPECT_EQ(tabs->widget(i)->objectName(), pages[i]);
  }
  EXPECT_EQ(tabs->currentWidget()->objectName(), "TabSheet1");

  auto* titleGrid = Control<QTableView>("RxDBGrid1");
  EXPECT_TRUE(titleGrid->isSortingEnabled());
  EXPECT_EQ(titleGrid->columnWidth(0), 37);
  EXPECT_EQ(titleGrid->columnWidth(1), 399);
  auto* catalogueGrid = Control<QTableView>("RxDBGrid4");
  const int widths[] = {35, 300, 32, 32, 35, 319};
  for (int column = 0; column < 6; ++column)
    EXPECT_EQ(catalogueGrid->columnWidth(column), widths[column]) << column;
  EXPECT_EQ(catalogueGrid->model()->headerData(0, Qt::Horizontal).toString(), "#");
  EXPECT_EQ(catalogueGrid->model()->headerData(4, Qt::Horizontal).toString(), "Year");
  EXPECT_TRUE(Control<QTableView>("RxDBGrid2")->horizontalHeader()->isHidden());

  // The union query of the last tab, cut at the field's old limit.
  const QString unionSql = Control<QLineEdit>("Edit8")->text();
  EXPECT_EQ(unionSql.size(), 255);
  EXPECT_TRUE(unionSql.endsWith("UNION select AnimeInfo.AID,AnimeInfo"));

  EXPECT_TRUE(Control<QCheckBox>("CheckBox2")->isChecked());
  EXPECT_TRUE(Control<QCheckBox>("CheckBox3")->isChecked());
  EXPECT_TRUE(Control<QPushButton>("Button7")->isDefault());
  EXPECT_EQ(Control<QPlainTextEdit>("Memo2")->lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_EQ(Control<QLineEdit>("TntEdit3")->font().pointSize(), 16);
  EXPECT_TRUE(Control<QLabel>("Label11")->font().underline());
}

TEST_F(MainWindowTest, JapaneseFieldsUseAFaceThatHasJapaneseScript) {
  for (const char* name : {"Edit3", "TntEdit3", "TntLabel2"}) {
    const QFontInfo face(Control(name)->font());
    EXPECT_TRUE(QFontDatabase::writingSystems(face.family()).contains(QFontDatabase::Japanese))
        << name << " uses " << face.family().toStdString();
  }
}

TEST_F(MainWindowTest, TimersAreOneShotWithTheirIntervalsAndOnlyTimer1Runs) {
  struct {
    QTimer& timer;
    int interval;
    bool active;
  } const timers[] = {{window.Timer1(), 10, true},
                      {window.TimerAllQ(), 300, false},
                      {window.TimerSyn(), 100, false}};
  for (const auto& expected : timers) {
    EXPECT_EQ(expected.timer.interval(), expected.interval);
    EXPECT_TRUE(expected.timer.isSingleShot());
    EXPECT_EQ(expected.timer.isActive(), expected.active);
  }
  EXPECT_EQ(window.findChild<QTimer*>("TimerAllQ"), &window.TimerAllQ());
}

TEST_F(MainWindowTest, StopShowsOnlyWhileARecognitionRuns) {
  auto* stop = Control("Button31");
  auto* page = Control("TabSheet6");
  window.SetRecognitionRunning(true);
  EXPECT_TRUE(stop->isVisibleTo(page));
  window.SetRecognitionRunning(false);
  EXPECT_FALSE(stop->isVisibleTo(page));
}

TEST_F(MainWindowTest, TheQuickFilterTakesTheFocusOnlyOnTheBrowsingTab) {
  ASSERT_TRUE(testing::WaitFired(window.Timer1()));  // its progress window comes and goes first
  ASSERT_TRUE(testing::ShowActive(window));
  auto* tabs = Control<QTabWidget>("PageControl1");
  auto* sql = Control<QLineEdit>("Edit8");
  tabs->setCurrentIndex(5);
  sql->setFocus();
  EXPECT_EQ(QApplication::focusWidget(), sql);
  tabs->setCurrentIndex(0);  // another tab leaves the focus where it is
  EXPECT_NE(QApplication::focusWidget(), Control("Edit3"));
  tabs->setCurrentIndex(1);
  EXPECT_EQ(QApplication::focusWidget(), Control("Edit3"));
}

TEST_F(MainWindowTest, PageFileDialogAsksForSavedPagesInThePageFolder) {
  window.SetPageFolder("/tmp/pages");
  dialogs.answers = {QString("/tmp/pages/a.htm"), std::nullopt};
  EXPECT_EQ(window.ChoosePageFile(), QString("/tmp/pages/a.htm"));
  EXPECT_EQ(window.ChoosePageFile(), std::nullopt);
  ASSERT_EQ(dialogs.fileRequests.size(), 2u);
  const OpenFileRequest& request = dialogs.fileRequests.front();
  EXPECT_EQ(request.title, "Select storage HTML");
  EXPECT_EQ(request.filters, QStringList({"HTML (*.htm*)", "Text (*.txt)", "All files (*)"}));
  EXPECT_EQ(request.defaultSuffix, "html");
  EXPECT_EQ(request.folder, "/tmp/pages");
}

TEST_F(MainWindowTest, FolderChooserShowsAndAnnouncesOnlyAChosenFolder) {
  auto* chooser = Control<FolderChooser>("DirectoryEdit2");
  QStringList announced;
  QObject::connect(chooser, &FolderChooser::FolderChosen,
                   [&](const QString& folder) { announced << folder; });
  dialogs.answers = {std::nullopt, QString("/data/pages")};
  chooser->Choose();
  EXPECT_EQ(chooser->Folder(), ".");
  chooser->Choose();
  EXPECT_EQ(chooser->Folder(), "/data/pages");
  EXPECT_EQ(announced, QStringList{"/data/pages"});
  EXPECT_EQ(dialogs.folderStarts, (std::vector<QString>{".", "."}));
}

}  // namespace
}  // namespace zemlato
