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
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include "app/ServiceHosts.h"
#include "tests/support/CatalogueWindow.h"
#include "window/FolderChooser.h"
#include "window/GenreLabels.h"
#include "window/MainWindow.h"
#include "window/ProgressWindow.h"
#include "window/Translation.h"
#include "window/WindowPlacement.h"

namespace zemlato {
namespace {

using testing::ScriptedDialogs;

// Fixture holding one MainWindow built with scripted dialogs and an empty temporary data folder;
// members initialise in declaration order, so `data` and `dialogs` exist before `window` is built
// from them, and reordering these fields would hand the window an unconstructed folder and dialog
// script.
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
  // Built from `dialogs` so that every file or folder question the window asks is answered from
  // `dialogs.answers` and recorded in its request lists.
  MainWindow window{dialogs, data.path().toStdString()};
};

// The text a control shows: a button's or label's caption, a field's text.
QString CaptionOf(const QWidget* widget) {
  // QAbstractButton comes first so push buttons and check boxes alike give their text; any widget
  // type not listed yields an empty QString, which compares equal to an expected "" caption.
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
  // Walks up from the parent and returns the nearest ancestor named TabSheet… or Panel1, so a
  // control nested inside a group on TabSheet2 still reports TabSheet2; a control outside every
  // page and the panel gives an empty string.
  for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
    if (up->objectName().startsWith("TabSheet") || up->objectName() == "Panel1")
      return up->objectName();
  return {};
}

// The titles a grid's columns show.
QStringList HeaderTitlesOf(const QTableView& grid) {
  // Reads each column's horizontal header text in order; the grid must already have a model, as it
  // is used without a check.
  QStringList titles;
  for (int column = 0; column < grid.model()->columnCount(); ++column)
    titles << grid.model()->headerData(column, Qt::Horizontal).toString();
  return titles;
}

// A control's place and state, with its caption and hint in Russian and in
// English; nullptr: not checked.
struct ControlCase {
  // Object name looked up with findChild; `place` is compared with PlaceOf, and a null caption or
  // hint skips that comparison for the language it belongs to.
  const char* name;
  const char* place;
  const char* ru;
  const char* en;
  // Checked with isVisibleTo against the control's page, so it holds without showing the window;
  // false marks controls such as Button31 that are hidden until needed.
  bool visible = true;
  bool enabled = true;
  const char* ruHint = nullptr;
  const char* enHint = nullptr;
};

// Trailing members fall back to their defaults, so a case such as {"RxSpinEdit2", "TabSheet5",
// nullptr, nullptr, true, false} means shown but disabled with no caption or hint checked, while a
// four-field case expects visible and enabled.
const ControlCase kControls[] = {
    // "Anime Info"
    {"vAID", "TabSheet5", nullptr, nullptr},
    {"TntLabel1", "TabSheet5", "", ""},
    {"TntLabel2", "TabSheet5", "", ""},
    {"TntMemo1", "TabSheet5", "", ""},
    {"TntEdit7", "TabSheet5", "", ""},
    {"Label15", "TabSheet5", "AniDB оценка:", "AniDB rating:"},
    {"TntEdit8", "TabSheet5", "", ""},
    {"TntMemo2", "TabSheet5", "", ""},
    {"TntLabel4", "TabSheet5", "Короткие названия", "Short"},
    {"TntLabel5", "TabSheet5", "", ""},
    {"TntLabel6", "TabSheet5", "", ""},
    {"TntLabel7", "TabSheet5", "", ""},
    {"TntLabel8", "TabSheet5", "", ""},
    {"Label30", "TabSheet5", "", ""},
    {"RxSpinEdit2", "TabSheet5", nullptr, nullptr, true, false},
    {"RxSpinEdit3", "TabSheet5", nullptr, nullptr, true, false},
    {"RxSpinEdit4", "TabSheet5", nullptr, nullptr, true, false},
    {"RxSpinEdit5", "TabSheet5", nullptr, nullptr, true, false},
    {"Button11", "TabSheet5", "Открыть страницу", "Open page"},
    {"Button12", "TabSheet5", "Открыть страницу", "Open page"},
    {"Button13", "TabSheet5", "Открыть страницу", "Open page"},
    {"Button14", "TabSheet5", "Открыть страницу", "Open page"},
    {"Button15", "TabSheet5", "Открыть страницу Sorabane", "Open Sorabane page"},
    {"Button17", "TabSheet5", "Открыть картинку", "Open picture"},
    {"Button21", "TabSheet5", "Добавить в мой список", "Add to my list", true, false},
    // "Anime Titles"
    {"Edit3", "TabSheet1", "", "", true, true, "Введите часть названия, например «naruto», или AID, например «3030»",
     "Type part of a title, like \"naruto\", or an AID, like \"3030\""},
    {"Edit4", "TabSheet1", "select * from AnimeTitlesTemp where upper(Title) like \"%NARU%\" order by AID;",
     "select * from AnimeTitlesTemp where upper(Title) like \"%NARU%\" order by AID;"},
    {"Button4", "TabSheet1", "Выполнить SQL", "Run SQL"},
    {"RxDBGrid1", "TabSheet1", nullptr, nullptr, true, true,
     "Все официальные названия всех аниме; двойной щелчок показывает аниме",
     "Every official title of every anime; double-click to show the title"},
    {"GenreLabels", "TabSheet1", nullptr, nullptr},
    {"Button19", "TabSheet1", "Обновить список", "Refresh list", true, true,
     "Заново составить список по выбранным жанрам", "List the titles of the chosen genres again"},
    {"LabelListCount", "TabSheet1", nullptr, nullptr},
    {"RxDBGrid4", "TabSheet1", nullptr, nullptr},
    {"TntEdit9", "TabSheet1", "", ""},
    {"Button26", "TabSheet1", "Добавить найденное в список", "Add found title to my list"},
    {"Button28", "TabSheet1", "Добавить из каталога в список", "Add catalogue title to my list"},
    // "Online Features"
    {"Button7", "TabSheet3", "Искать в AnimeNfo", "Search AnimeNfo"},
    {"txtQuery", "TabSheet3", "Eva", "Eva"},
    {"Button18", "TabSheet3", "Запросить список Sorabane", "Ask Sorabane for its list"},
    {"Memo1", "TabSheet3", "", ""},
    {"Edit6", "TabSheet3", "", ""},
    {"Edit7", "TabSheet3", "8080", "8080"},
    {"txtServer", "TabSheet3", kSearchServerHost, kSearchServerHost, true, false},
    {"txtPort", "TabSheet3", "3000", "3000", true, false},
    {"Label11", "TabSheet3", "", ""},
    {"rchResult", "TabSheet3",
     "Чтобы искать в базе AnimeNfo, введите выше часть названия и нажмите «Искать в AnimeNfo»",
     "To search the AnimeNfo database, type part of a title above and click \"Search AnimeNfo\""},
    // "HTML->Anime Info"
    {"Button1", "TabSheet2", "Проверить страницу...", "Try one page..."},
    {"Button8", "TabSheet2", "Выделить до закрывающего тега", "Select to closing tag"},
    {"Edit5", "TabSheet2", "td", "td"},
    {"DirectoryEdit2", "TabSheet2", nullptr, nullptr, true, true, "Импорт всех сохранённых страниц папки",
     "Import every saved page of a folder"},
    {"Button9", "TabSheet2", "Сохранить каталог", "Save catalogue"},
    {"Button10", "TabSheet2", "Перечитать каталог", "Reload catalogue"},
    {"Button16", "TabSheet2", "Очистить каталог", "Clear catalogue"},
    {"Button30", "TabSheet2", "Очистить поля", "Clear views", true, true, "Очищает текст страницы и отчёт",
     "Empties the page view and the report"},
    {"ButtonImportTitles", "TabSheet2", "Импорт наименований AniDB...", "Import AniDB titles..."},
    {"RichEdit1", "TabSheet2", "", ""},
    {"RichEdit2", "TabSheet2", "", ""},
    {"TntDBGrid1", "TabSheet2", nullptr, nullptr},
    // "My Anime List!"
    {"Button20", "TabSheet6", "Импорт в список из перечня номеров AnimeNfo", "Add AnimeNfo ids of the memo to the list"},
    {"Button25", "TabSheet6", "Импорт в список из перечня номеров AniDB", "Add AniDB ids (AIDs) of the memo to the list"},
    {"Button27", "TabSheet6", "по распознаванию названий", "By title recognition (unavailable)", true, false,
     "Недоступно: названия строк заметки распознаёт кнопка «на месте (под Excel)»",
     "Not available: \"Recognise titles in place (spreadsheet)\" recognises the titles of the memo's lines"},
    {"Button32", "TabSheet6", "на месте (под Excel)", "Recognise titles in place (spreadsheet)"},
    {"Button31", "TabSheet6", "Стоп", "Stop", false, true},
    {"Button33", "TabSheet6", "Загрузить in.txt", "Load in.txt"},
    {"Button34", "TabSheet6", "Обрезать строки по «;»", "Cut lines at ;"},
    {"CheckBox2", "TabSheet6", "Стирать внесённые строки заголовков", "Remove the lines of added titles"},
    {"CheckBox3", "TabSheet6", "Стирать существующие строки заголовков", "Remove the lines of titles already listed"},
    {"CheckBox4", "TabSheet6", "Режим идентификации", "Identification mode", false, true},
    {"TntMemo3", "TabSheet6", "", ""},
    {"Memo2", "TabSheet6", "", ""},
    {"Button22", "TabSheet6", "Сохранить список", "Save list"},
    {"Button23", "TabSheet6", "Загрузить список", "Load list"},
    {"Button24", "TabSheet6", "Выгрузить список в заметку", "Export list to memo"},
    {"RxDBGrid5", "TabSheet6", nullptr, nullptr},
    {"DBNavigator1", "TabSheet6", nullptr, nullptr},
    {"nbFirst", "TabSheet6", "|<", "|<", true, true, "Первая строка", "First entry"},
    {"nbDelete", "TabSheet6", "-", "-", true, true, "Удалить строку", "Delete the entry"},
    // Manual SQL
    {"Edit8", "TabSheet7", nullptr, nullptr},
    {"Button29", "TabSheet7", "Выполнить SQL", "Run SQL"},
    {"RxDBGrid6", "TabSheet7", nullptr, nullptr},
    // Bottom panel
    {"RxDBGrid2", "Panel1", nullptr, nullptr, true, true, "Все названия выбранного аниме; двойной щелчок показывает аниме",
     "Every name of the selected title; double-click to show the title"},
    {"TntEdit2", "Panel1", "", ""},
    {"TntEdit3", "Panel1", "", "", true, true, "Если японские символы не видны, установите японский шрифт",
     "If you cannot see Japanese characters, install a Japanese font"},
};

// The tabs' titles in both languages.
const std::pair<const char*, const char*> kTabTitles[] = {
    {"Описание", "Title"}, {"Поиск названий", "Find titles"}, {"Онлайн", "Online"},
    {"Импорт", "Import"},  {"Мой список", "My list"},         {"SQL", "SQL"}};

// The column titles of the grids whose columns the window designs, in both
// languages (the manual-SQL grid shows what the user's query names).
struct GridTitles {
  const char* grid;
  QStringList ru;
  QStringList en;
};
// Each list is compared whole and in order, so an added, missing or reordered column fails the
// check for that grid.
const GridTitles kGridTitles[] = {
    {"RxDBGrid1", {"AID", "Название"}, {"AID", "Title"}},
    {"RxDBGrid4",
     {"AID", "Название", "Тип", "Эпизодов", "Год", "Жанры"},
     {"AID", "Title", "Type", "Episodes", "Year", "Genres"}},
    {"RxDBGrid5", {"№", "AID", "Название", "Комментарий"}, {"No.", "AID", "Title", "Comment"}},
    {"TntDBGrid1",
     {"AID", "Название", "Картинка", "Эпизодов", "Год", "ANN", "AnimeNfo", "AnimePlanet", "Оценка", "Японское",
      "Другие названия", "Короткие названия", "Тип", "Издатель", "Адрес", "Жанры"},
     {"AID", "Title", "Picture", "Episodes", "Year", "ANN id", "AnimeNfo id", "AnimePlanet id", "Rating", "Japanese",
      "Synonyms", "Short names", "Type", "Producer", "Address", "Genres"}},
};

// Texts that read the same in Russian: names of sites and fields, symbols.
bool SameInBothLanguages(const QString& text) {
  // Matched against whole texts only, so "AniDB:" is allowed but a longer text merely containing a
  // site name, like "AniDB rating:", still needs Cyrillic letters.
  static const QStringList kNames = {"AID", "SQL", "AniDB:", "AnimeNfo:", "AnimePlanet:", "AnimeNewsNetwork:",
                                     "AniDB AID:", "|<", "<", ">", ">|", "-", "...", "ANN", "AnimeNfo",
                                     "AnimePlanet", "№"};
  return kNames.contains(text);
}

// Every text a user can meet on the window: the caption and hint of each
// button, label, check box and grid header that is not hidden.
QStringList VisibleTexts(const QWidget& window) {
  // Gathers captions, label texts, tooltips and header titles of each widget under the window,
  // then drops empty strings so blank labels and controls without a hint add nothing.
  QStringList texts;
  for (const QWidget* widget : window.findChildren<QWidget*>()) {
    // The progress window's texts are checked on their own.
    if (widget->isHidden() || widget->window() != &window) continue;
    if (auto* button = qobject_cast<const QAbstractButton*>(widget)) texts << button->text();
    if (auto* label = qobject_cast<const QLabel*>(widget)) texts << label->text();
    texts << widget->toolTip();
    // A grid with no model is skipped rather than dereferenced.
    if (auto* grid = qobject_cast<const QTableView*>(widget); grid && grid->model())
      for (int column = 0; column < grid->model()->columnCount(); ++column)
        texts << grid->model()->headerData(column, Qt::Horizontal).toString();
  }
  texts.removeAll(QString());
  return texts;
}

// Windows made one at a time, each in its own language.
class WindowTextsTest : public testing::ApplicationTest {
 protected:
  QTemporaryDir data;
  ScriptedDialogs dialogs;
};

// Each language gets its own Translation and MainWindow inside the loop body, so the window is
// constructed while that translation exists and texts from the previous language cannot carry
// over.
TEST_F(WindowTextsTest, EveryControlSitsOnItsTabWithItsTextsInBothLanguages) {
  for (const Language language : {Language::kRussian, Language::kEnglish}) {
    const bool english = language == Language::kEnglish;
    SCOPED_TRACE(english ? "English" : "Russian");
    const Translation translation(language);
    MainWindow translated(dialogs, data.path().toStdString());
    for (const ControlCase& expected : kControls) {
      SCOPED_TRACE(expected.name);
      auto* control = translated.findChild<QWidget*>(expected.name);
      ASSERT_NE(control, nullptr);
      EXPECT_EQ(PlaceOf(control), expected.place);
      if (const char* caption = english ? expected.en : expected.ru) {
        EXPECT_EQ(CaptionOf(control), QString(caption));
      }
      // Visibility is judged relative to the expected page, so a control the page would show
      // counts as visible although the window itself is never shown.
      EXPECT_EQ(control->isVisibleTo(translated.findChild<QWidget*>(expected.place)), expected.visible);
      EXPECT_EQ(control->isEnabled(), expected.enabled);
      if (const char* hint = english ? expected.enHint : expected.ruHint) {
        EXPECT_EQ(control->toolTip(), QString(hint));
      }
    }
    auto* tabs = translated.findChild<QTabWidget*>("PageControl1");
    // The tab count must equal the number of title pairs; std::size gives a size_t, hence the cast
    // for the int comparison.
    ASSERT_EQ(tabs->count(), static_cast<int>(std::size(kTabTitles)));
    for (int i = 0; i < tabs->count(); ++i)
      EXPECT_EQ(tabs->tabText(i), QString(english ? kTabTitles[i].second : kTabTitles[i].first));
    // The trailing "[*]" is the placeholder Qt replaces with a marker while the window is marked
    // modified.
    EXPECT_EQ(translated.windowTitle(), QString(english ? "Zemlato - tarnix07 project (in development)[*]"
                                                        : "Zemlato — проект tarnix07 (в разработке)[*]"));
    for (const GridTitles& grid : kGridTitles)
      EXPECT_EQ(HeaderTitlesOf(*translated.findChild<QTableView*>(grid.grid)), english ? grid.en : grid.ru)
          << grid.grid;
    EXPECT_EQ(translated.Progress().windowTitle(), english ? "In progress..." : "Выполняется...");

    // No text is a control's name; in Russian every text is Russian but
    // for names; buttons side by side say what sets them apart.
    const QRegularExpression controlName("^(Button|TabSheet|Label|Edit|Memo|RxDBGrid|TntEdit|CheckBox)[0-9]+$");
    // The pattern is anchored at both ends, so only a bare control name such as "Button4" fails,
    // not text that merely begins with such a word.
    for (const QString& text : VisibleTexts(translated)) {
      EXPECT_FALSE(controlName.match(text).hasMatch()) << text.toStdString();
      if (!english && !SameInBothLanguages(text)) {
        // One Cyrillic letter anywhere is enough for a Russian text to pass.
        EXPECT_TRUE(text.contains(QRegularExpression("[А-Яа-яЁё]"))) << text.toStdString();
      }
    }
    // The genre labels name their genres in the window's language (a label
    // without a word shows its key).
    const auto* genres = translated.findChild<GenreLabels*>("GenreLabels");
    EXPECT_EQ(genres->Text(1), english ? "Action" : "Боевик");
    for (int genre = 1; genre <= kGenreLabelCount; ++genre) {
      const QString text = genres->Text(genre);
      // Empty captions and those starting with '(' (such as genre 13's "(M)" seen in the genre
      // label tests) are exempt from the Cyrillic check.
      if (!english && !text.isEmpty() && !text.startsWith('(')) {
        EXPECT_TRUE(text.contains(QRegularExpression("[А-Яа-яЁё]"))) << text.toStdString();
      }
    }
    for (int i = 0; i < tabs->count(); ++i) {
      QStringList captions;
      // Collects the captions of push buttons not hidden on one page; after every "Open page" is
      // removed, removeDuplicates returns how many repeats it dropped, so 0 means each remaining
      // caption is distinct on that page.
      for (const QPushButton* button : tabs->widget(i)->findChildren<QPushButton*>())
        if (!button->isHidden()) captions << button->text();
      // The four page buttons each stand beside the name of their site.
      captions.removeAll(english ? "Open page" : "Открыть страницу");
      EXPECT_EQ(captions.removeDuplicates(), 0) << captions.join(" | ").toStdString();
    }
  }
}

TEST(WindowLanguage, ComesFromTheCommandLineElseFromTheLocale) {
  // `language` is nullopt when no option was given; `rest` is what must remain of the arguments
  // once the option and its value are taken out.
  struct Case {
    QStringList arguments;
    std::optional<Language> language;
    QStringList rest;
  };
  // Covers no arguments, the separate and the '=' forms, other arguments kept in their order, and
  // a repeated option where the last value wins.
  const Case cases[] = {
      {{}, std::nullopt, {}},
      {{"--data", "d", "--lang", "en"}, Language::kEnglish, {"--data", "d"}},
      {{"--lang=ru", "--data=d"}, Language::kRussian, {"--data=d"}},
      {{"--lang", "ru", "--lang", "en"}, Language::kEnglish, {}},  // the last one counts
  };
  for (const Case& c : cases) {
    QStringList arguments = c.arguments;
    EXPECT_EQ(TakeLanguageOption(arguments), c.language) << c.arguments.join(' ').toStdString();
    EXPECT_EQ(arguments, c.rest);
  }
  // An unknown language, a missing value and an empty value after '=' must each throw AppError
  // rather than fall back to a default.
  for (const QStringList& bad : {QStringList{"--lang", "de"}, QStringList{"--lang"}, QStringList{"--lang="}}) {
    QStringList arguments = bad;
    EXPECT_THROW(TakeLanguageOption(arguments), AppError) << bad.join(' ').toStdString();
  }
  // Russian is chosen by the locale's language whatever its country, as the Ukraine case shows;
  // German and the C locale fall back to English.
  EXPECT_EQ(LanguageOf(QLocale(QLocale::Russian, QLocale::Russia)), Language::kRussian);
  EXPECT_EQ(LanguageOf(QLocale(QLocale::Russian, QLocale::Ukraine)), Language::kRussian);
  EXPECT_EQ(LanguageOf(QLocale(QLocale::English, QLocale::UnitedStates)), Language::kEnglish);
  EXPECT_EQ(LanguageOf(QLocale(QLocale::German, QLocale::Germany)), Language::kEnglish);
  EXPECT_EQ(LanguageOf(QLocale::c()), Language::kEnglish);
}

TEST_F(MainWindowTest, WindowTabsAndGridsStartAsDesigned) {
  // The "[*]" suffix lets isWindowModified show the unsaved-changes marker; a fresh window starts
  // unmodified.
  EXPECT_EQ(window.windowTitle(), QString(kMainWindowCaption) + "[*]");
  EXPECT_FALSE(window.isWindowModified());
  EXPECT_EQ(window.geometry(), FirstPlacement(window.screen()->availableGeometry()));
  // Both limits bound the size hint, so every tab's layout must fit in 760 by 516 pixels.
  EXPECT_LE(window.minimumSizeHint().width(), 760) << "a small screen still holds every tab";
  EXPECT_LE(window.minimumSizeHint().height(), 516) << "a small screen still holds every tab";
  // The longest titles wrap instead of widening the window.
  for (const char* label : {"TntLabel1", "TntLabel2"}) Control<QLabel>(label)->setText(QString(300, 'W'));
  EXPECT_LE(window.minimumSizeHint().width(), 760) << "a long title widens the window";
  EXPECT_EQ(Control("Panel1")->height(), 125);

  auto* tabs = Control<QTabWidget>("PageControl1");
  // Page order by object name; index 0 is TabSheet5, index 1 TabSheet1 and index 5 TabSheet7,
  // which the focus test relies on.
  const QStringList pages = {"TabSheet5", "TabSheet1", "TabSheet3", "TabSheet2", "TabSheet6", "TabSheet7"};
  ASSERT_EQ(tabs->count(), pages.size());
  for (int i = 0; i < tabs->count(); ++i) EXPECT_EQ(tabs->widget(i)->objectName(), pages[i]);
  // The window opens on the second page, the title search.
  EXPECT_EQ(tabs->currentWidget()->objectName(), "TabSheet1");

  auto* titleGrid = Control<QTableView>("RxDBGrid1");
  EXPECT_TRUE(titleGrid->isSortingEnabled());
  auto* catalogueGrid = Control<QTableView>("RxDBGrid4");
  EXPECT_EQ(catalogueGrid->model()->headerData(0, Qt::Horizontal).toString(), "#");
  EXPECT_EQ(catalogueGrid->model()->headerData(4, Qt::Horizontal).toString(), "Year");
  EXPECT_TRUE(Control<QTableView>("RxDBGrid2")->horizontalHeader()->isHidden());

  // The union query of the last tab, cut at the field's old limit.
  const QString unionSql = Control<QLineEdit>("Edit8")->text();
  // The query text is exactly 255 characters and stops mid-query, as its ending shows.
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
  // QFontInfo resolves the family actually used for the requested font, and that family must list
  // Japanese among its writing systems; the result depends on the fonts installed on the machine.
  for (const char* name : {"Edit3", "TntEdit3", "TntLabel2"}) {
    const QFontInfo face(Control(name)->font());
    EXPECT_TRUE(QFontDatabase::writingSystems(face.family()).contains(QFontDatabase::Japanese))
        << name << " uses " << face.family().toStdString();
  }
}

TEST_F(MainWindowTest, TimersAreOneShotWithTheirIntervalsAndOnlyTheTitleIndexTimerRuns) {
  // The struct holds references, so each check reads the window's own timer objects rather than
  // copies.
  struct {
    QTimer& timer;
    int interval;
    bool active;
  } const timers[] = {{window.TitleIndexTimer(), 10, true},
                      {window.QuickFilterTimer(), 300, false},
                      {window.RecordNamesTimer(), 100, false}};
  for (const auto& expected : timers) {
    EXPECT_EQ(expected.timer.interval(), expected.interval);
    EXPECT_TRUE(expected.timer.isSingleShot());
    EXPECT_EQ(expected.timer.isActive(), expected.active);
  }
  // The quick filter timer is the child named TimerAllQ, so code finding it by name gets the same
  // object.
  EXPECT_EQ(window.findChild<QTimer*>("TimerAllQ"), &window.QuickFilterTimer());
}

TEST_F(MainWindowTest, StopShowsOnlyWhileARecognitionRuns) {
  auto* stop = Control("Button31");
  auto* page = Control("TabSheet6");
  // Button31 is shown and hidden only through SetRecognitionRunning; the page is used as reference
  // so the window needs no showing.
  window.SetRecognitionRunning(true);
  EXPECT_TRUE(stop->isVisibleTo(page));
  window.SetRecognitionRunning(false);
  EXPECT_FALSE(stop->isVisibleTo(page));
}

TEST_F(MainWindowTest, TheQuickFilterTakesTheFocusOnlyOnTheBrowsingTab) {
  ASSERT_TRUE(testing::WaitIdle(window));  // its progress window comes and goes first
  // Showing and activating the window is needed because the application's focus widget is only set
  // within an active window.
  ASSERT_TRUE(testing::ShowActive(window));
  auto* tabs = Control<QTabWidget>("PageControl1");
  auto* sql = Control<QLineEdit>("Edit8");
  // Index 5 is the SQL page, where Edit8 lives, so the focus starts away from the quick filter.
  tabs->setCurrentIndex(5);
  sql->setFocus();
  EXPECT_EQ(QApplication::focusWidget(), sql);
  tabs->setCurrentIndex(0);  // another tab leaves the focus where it is
  EXPECT_NE(QApplication::focusWidget(), Control("Edit3"));
  // Switching to index 1, the title search page, must move the focus to its quick filter Edit3.
  tabs->setCurrentIndex(1);
  EXPECT_EQ(QApplication::focusWidget(), Control("Edit3"));
}

TEST_F(MainWindowTest, AidColumnsShowSixDigitsAndTitleColumnsStretchWithTheWindow) {
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const std::pair<const char*, int> aidColumns[] = {{"RxDBGrid1", 0}, {"RxDBGrid4", 0}, {"RxDBGrid5", 1}};
  for (const auto& [name, column] : aidColumns) {
    auto* grid = Control<QTableView>(name);
    // A cell draws its text inside the focus frame's margins.
    const int margins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
    EXPECT_GE(grid->columnWidth(column) - margins, grid->fontMetrics().horizontalAdvance("123456")) << name;
  }
  const std::pair<const char*, int> titleColumns[] = {{"RxDBGrid1", 1}, {"RxDBGrid4", 1}, {"RxDBGrid5", 2}};
  std::vector<int> before;
  // Widths are recorded before the resize so each title column can be compared with its own
  // earlier width.
  for (const auto& [name, column] : titleColumns) before.push_back(Control<QTableView>(name)->columnWidth(column));
  window.resize(1200, 700);
  // Each grid's page is made current so its layout follows the new size: RxDBGrid5 sits on
  // TabSheet6, the other two on TabSheet1.
  for (const auto& [name, column] : titleColumns) Control<QTabWidget>("PageControl1")->setCurrentWidget(
      Control(name == std::string("RxDBGrid5") ? "TabSheet6" : "TabSheet1"));
  // Processing pending events lets the resize and the header stretch take effect before the widths
  // are read again.
  QApplication::processEvents();
  for (std::size_t i = 0; i < std::size(titleColumns); ++i) {
    const auto& [name, column] = titleColumns[i];
    EXPECT_GT(Control<QTableView>(name)->columnWidth(column), before[i]) << name;
  }
}

TEST_F(MainWindowTest, PageFileDialogAsksForSavedPagesInThePageFolder) {
  // A nullopt answer stands for a cancelled dialog; the request is still recorded with its
  // starting folder.
  dialogs.answers = {std::nullopt};
  window.ChoosePageFile();
  ASSERT_EQ(dialogs.fileRequests.size(), 1u);
  EXPECT_EQ(dialogs.fileRequests[0].folder, data.path()) << "the data folder at first";
  dialogs.fileRequests.clear();
  window.SetPageFolder("/tmp/pages");
  // Answers are consumed in order, so the first call returns the chosen file and the second,
  // cancelled, returns nullopt.
  dialogs.answers = {QString("/tmp/pages/a.htm"), std::nullopt};
  EXPECT_EQ(window.ChoosePageFile(), QString("/tmp/pages/a.htm"));
  EXPECT_EQ(window.ChoosePageFile(), std::nullopt);
  ASSERT_EQ(dialogs.fileRequests.size(), 2u);
  // Only the first of the two requests is inspected for its title, filters, default suffix and the
  // folder set by SetPageFolder.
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
  // The first Choose is cancelled and must leave the folder at "." with no FolderChosen signal;
  // the second picks /data/pages, the only folder announced.
  dialogs.answers = {std::nullopt, QString("/data/pages")};
  chooser->Choose();
  EXPECT_EQ(chooser->Folder(), ".");
  chooser->Choose();
  EXPECT_EQ(chooser->Folder(), "/data/pages");
  EXPECT_EQ(announced, QStringList{"/data/pages"});
  // Both dialogs start from ".", because the cancelled first choice did not change the folder.
  EXPECT_EQ(dialogs.folderStarts, (std::vector<QString>{".", "."}));
}

}  // namespace
}  // namespace zemlato
