<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="ru">
<context>
    <name>CatalogueTexts</name>
    <message>
        <source>Сохранение таблиц...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Создание списка наименований...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Обработка...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Запрос списка Sorabane...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Импорт списка наименований AniDB...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connecting to AnimeNfo ....</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;-- можно скачать из UA-IX!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> заголовков доступно для скачивания, на </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AniDB оценка:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This folder not contain *.htm* files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can not process </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>zemlato::GenreLabels</name>
    <message>
        <source>Кликнуть для отбора ТОЛЬКО этого жанра, дважды для отбора только НЕ этого жанра, трижды - отменить.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>zemlato::MainWindow</name>
    <message>
        <source>Zemlato - tarnix07 project (in developement)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Anime Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Anime Titles</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Online Features</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HTML-&gt;Anime Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>My Anime List!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TabSheet7</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select storage HTML</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HTML (*.htm*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Text (*.txt)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The catalogue and the personal list have unsaved changes.</source>
        <translation>В каталоге и в личном списке есть несохранённые изменения.</translation>
    </message>
    <message>
        <source>The catalogue has unsaved changes.</source>
        <translation>В каталоге есть несохранённые изменения.</translation>
    </message>
    <message>
        <source>The personal list has unsaved changes.</source>
        <translation>В личном списке есть несохранённые изменения.</translation>
    </message>
    <message>
        <source>Saved %1 titles to %2 and %3 descriptions to %4</source>
        <translation>Сохранено наименований: %1 в %2, описаний: %3 в %4</translation>
    </message>
    <message>
        <source>Saved %1 entries of the personal list to %2</source>
        <translation>Сохранено строк личного списка: %1 в %2</translation>
    </message>
    <message>
        <source>Save them before closing?</source>
        <translation>Сохранить их перед закрытием?</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Неизвестная ошибка</translation>
    </message>
    <message>
        <source>skipped %1: %2</source>
        <translation>пропущен %1: %2</translation>
    </message>
    <message>
        <source>AniDB title dump</source>
        <translation>Список наименований AniDB</translation>
    </message>
    <message>
        <source>Title dump (*.dat *.dat.gz *.gz)</source>
        <translation>Список наименований (*.dat *.dat.gz *.gz)</translation>
    </message>
    <message>
        <source>AniDB titles: added %1, updated %2, unchanged %3, titles left out %4, malformed lines %5</source>
        <translation>Наименования AniDB: добавлено %1, дополнено %2, без изменений %3, пропущено наименований %4, испорченных строк %5</translation>
    </message>
</context>
<context>
    <name>zemlato::ManualSqlTab</name>
    <message>
        <source>SQL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Manual SQL:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>zemlato::NamesPanel</name>
    <message>
        <source>Synonims for selected anime ID and source</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>If you can not see Japanese charcters, install font &quot;MS Mincho&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Japanese</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>zemlato::OnlineSearchTab</name>
    <message>
        <source>Search in AnimeNfo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rerequest Sorabane</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>to start search in AnimeNfo database, enter search substring above and click &quot;Search titles&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>proxy:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Link:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>zemlato::PageImportTab</name>
    <message>
        <source>ProcessFile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SearchNextTag</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import every saved page of a folder</source>
        <translation>Импорт всех сохранённых страниц папки</translation>
    </message>
    <message>
        <source>SaveTable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LoadTable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ClearTable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clean</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import AniDB titles...</source>
        <translation>Импорт наименований AniDB...</translation>
    </message>
    <message>
        <source>Fill the catalogue from AniDB&apos;s title dump (anime-titles.dat or .dat.gz)</source>
        <translation>Заполнить каталог из списка наименований AniDB (anime-titles.dat или .dat.gz)</translation>
    </message>
    <message>
        <source>Эта панель служит для добавления в базу данных информации из HTML файлов. Если не знаете что делаете, не трогайте.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>zemlato::PersonalListTab</name>
    <message>
        <source>Импорт в список из перечня номеров AnimeNfo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Импорт в список из перечня номеров AniDB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>по распознаванию названий</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>на месте(подExcel)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Button33</source>
        <comment>loads in.txt into the memo</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Button33</source>
        <comment>cuts every memo line at its first semicolon</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Стирать внесённые строки загловков</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Стирать существующие строки заголовков</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Режим идентификации</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>auto</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Title</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Comment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>First entry</source>
        <translation>Первая строка</translation>
    </message>
    <message>
        <source>Previous entry</source>
        <translation>Предыдущая строка</translation>
    </message>
    <message>
        <source>Next entry</source>
        <translation>Следующая строка</translation>
    </message>
    <message>
        <source>Last entry</source>
        <translation>Последняя строка</translation>
    </message>
    <message>
        <source>Delete the entry</source>
        <translation>Удалить строку</translation>
    </message>
    <message>
        <source>Разделители вариантов:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>zemlato::ProgressWindow</name>
    <message>
        <source>In progress...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>zemlato::TitleBrowserTab</name>
    <message>
        <source>QuickFilter:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter substring like &quot;naruto&quot; or ID like &quot;3030&quot; here</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SQL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Все официальные варианты названий аниме</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Title</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Regenerate list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>#</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>parts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Year</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>genres</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Manual SQL:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>используйте QuickFilter для быстрого поиска, двойной щелчок по строке для отображения информации</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Добавить!</source>
        <comment>adds the title of the title grid&apos;s row</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Добавить!</source>
        <comment>adds the title of the catalogue list&apos;s row</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>zemlato::TitleViewTab</name>
    <message>
        <source>Open Pic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Добавить!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Short</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AniDB оценка:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Тип:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Эпизодов: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Год создания:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Жанры:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Sorabane&apos; page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AniDB:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AnimeNfo:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AnimePlanet:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AnimeNewsNetwork:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Издатели:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AniDB AID:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Для поиска используйте закладку Anime Titles (двойной щелчок в таблице)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>zemlato::CandidateList</name>
    <message>
        <source>Line</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Title</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Score</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Щелчок по варианту добавляет его в список</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Варианты нераспознанных строк:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
