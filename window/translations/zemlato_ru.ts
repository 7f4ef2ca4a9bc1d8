<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="ru">
<context>
    <name>MessageTexts</name>
    <message>
        <source>Сохранение таблиц...</source>
        <translation>Сохранение таблиц...</translation>
    </message>
    <message>
        <source>Создание списка наименований...</source>
        <translation>Создание списка наименований...</translation>
    </message>
    <message>
        <source>Обработка...</source>
        <translation>Обработка...</translation>
    </message>
    <message>
        <source>Обработка... %1%
%2</source>
        <translation>Обработка... %1%
%2</translation>
    </message>
    <message>
        <source>Обработка... %1%
Variants: %2</source>
        <translation>Обработка... %1%
Вариантов: %2</translation>
    </message>
    <message>
        <source>Запрос списка Sorabane...</source>
        <translation>Запрос списка Sorabane...</translation>
    </message>
    <message>
        <source>Импорт списка наименований AniDB...</source>
        <translation>Импорт списка наименований AniDB...</translation>
    </message>
    <message>
        <source>Импорт страниц...</source>
        <translation>Импорт страниц...</translation>
    </message>
    <message>
        <source>Connecting to AnimeNfo ....</source>
        <translation>Соединение с AnimeNfo...</translation>
    </message>
    <message>
        <source>Connecting to database ....</source>
        <translation>Соединение с базой данных...</translation>
    </message>
    <message>
        <source>request in progress...</source>
        <translation>запрос выполняется...</translation>
    </message>
    <message>
        <source>&lt;-- можно скачать из UA-IX!</source>
        <translation>&lt;-- можно скачать из UA-IX!</translation>
    </message>
    <message>
        <source>AniDB оценка:</source>
        <translation>AniDB оценка:</translation>
    </message>
    <message>
        <source>AniDB оценка: %1</source>
        <translation>AniDB оценка: %1</translation>
    </message>
    <message>
        <source>%1 заголовков доступно для скачивания, на %2</source>
        <translation>%1 заголовков доступно для скачивания, на %2</translation>
    </message>
    <message>
        <source>This folder not contain *.htm* files</source>
        <translation>В этой папке нет файлов *.htm*</translation>
    </message>
    <message>
        <source>Can not process %1</source>
        <translation>Не удалось обработать %1</translation>
    </message>
    <message>
        <source>table parenthesis error near [%1</source>
        <translation>ошибка вложенности таблиц около [%1</translation>
    </message>
    <message>
        <source>a folder</source>
        <translation>это папка</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>не обычный файл</translation>
    </message>
    <message>
        <source>cannot be examined: %1</source>
        <translation>не удалось проверить: %1</translation>
    </message>
    <message>
        <source>larger than %1 MiB</source>
        <translation>больше %1 МиБ</translation>
    </message>
    <message>
        <source>cannot be read</source>
        <translation>не читается</translation>
    </message>
    <message>
        <source>Error: Cannot create socket</source>
        <translation>Ошибка: не удалось создать сокет</translation>
    </message>
    <message>
        <source>Error: Cannot connect to server</source>
        <translation>Ошибка: не удалось соединиться с сервером</translation>
    </message>
    <message>
        <source>Error: Cannot send query</source>
        <translation>Ошибка: не удалось отправить запрос</translation>
    </message>
    <message>
        <source>Error: Query is too long</source>
        <translation>Ошибка: слишком длинный запрос</translation>
    </message>
    <message>
        <source>Error: Empty query</source>
        <translation>Ошибка: пустой запрос</translation>
    </message>
    <message>
        <source>Server returned erroneous result. Please try your query again</source>
        <translation>Сервер вернул ошибочный ответ. Повторите запрос</translation>
    </message>
    <message>
        <source>Server returned error #%1, Please check %2 for more details</source>
        <translation>Сервер вернул ошибку №%1, подробности на %2</translation>
    </message>
    <message>
        <source>No results found</source>
        <translation>Ничего не найдено</translation>
    </message>
    <message>
        <source>Title:</source>
        <translation>Название:</translation>
    </message>
    <message>
        <source>Category:</source>
        <translation>Категория:</translation>
    </message>
    <message>
        <source>Total:</source>
        <translation>Всего эпизодов:</translation>
    </message>
    <message>
        <source>Genre:</source>
        <translation>Жанр:</translation>
    </message>
    <message>
        <source>Year:</source>
        <translation>Год:</translation>
    </message>
    <message>
        <source>Studio:</source>
        <translation>Студия:</translation>
    </message>
    <message>
        <source>US Distribution:</source>
        <translation>Прокат в США:</translation>
    </message>
    <message>
        <source>Rating:</source>
        <translation>Рейтинг:</translation>
    </message>
    <message>
        <source>URL:</source>
        <translation>Ссылка:</translation>
    </message>
    <message>
        <source>Updated:</source>
        <translation>Обновлено:</translation>
    </message>
    <message>
        <source>Description:</source>
        <translation>Описание:</translation>
    </message>
    <message>
        <source>Found</source>
        <translation>Найдено</translation>
    </message>
    <message>
        <source>results or more</source>
        <translation>или больше</translation>
    </message>
    <message>
        <source>copy title (click it) to search field above and repeat search to obtain title description</source>
        <translation>щёлкните название, чтобы перенести его в поле поиска выше, и повторите поиск, чтобы получить описание</translation>
    </message>
    <message>
        <source>Anime #%1</source>
        <translation>Аниме #%1</translation>
    </message>
    <message>
        <source>Title:%1</source>
        <translation>Название:%1</translation>
    </message>
    <message>
        <source>%1||%2</source>
        <translation>Не распознано: %1||%2</translation>
    </message>
    <message>
        <source>This is not AniDB anime description html</source>
        <translation>Это не страница описания аниме AniDB</translation>
    </message>
    <message>
        <source>failed%1: %2</source>
        <translation>ошибка разбора %1: %2</translation>
    </message>
    <message>
        <source>damaged gzip data</source>
        <translation>повреждённые данные gzip</translation>
    </message>
    <message>
        <source>data larger than %1 bytes</source>
        <translation>данные больше %1 байт</translation>
    </message>
    <message>
        <source>cannot read %1</source>
        <translation>не удалось прочитать %1</translation>
    </message>
    <message>
        <source>cannot write %1</source>
        <translation>не удалось записать %1</translation>
    </message>
    <message>
        <source>cannot replace %1: %2</source>
        <translation>не удалось заменить %1: %2</translation>
    </message>
    <message>
        <source>%1 needs a folder</source>
        <translation>после %1 нужна папка</translation>
    </message>
    <message>
        <source>cannot load the catalogue: %1</source>
        <translation>не удалось загрузить каталог: %1</translation>
    </message>
    <message>
        <source>Unknown language &quot;%1&quot;: use --lang en or --lang ru</source>
        <translation>Неизвестный язык «%1»: укажите --lang en или --lang ru</translation>
    </message>
    <message>
        <source>A quoted argument is not closed: %1</source>
        <translation>Не закрыта кавычка аргумента: %1</translation>
    </message>
    <message>
        <source>Unknown command or wrong arguments: &apos;%1&apos; (see .help)</source>
        <translation>Неизвестная команда или неверные аргументы: «%1» (см. .help)</translation>
    </message>
    <message>
        <source>Unknown compression &apos;%1&apos;: NONE, ZLIB, BZIP or PPM</source>
        <translation>Неизвестное сжатие «%1»: NONE, ZLIB, BZIP или PPM</translation>
    </message>
    <message>
        <source>Invalid compression level &apos;%1&apos;: 0 to 9</source>
        <translation>Неверная степень сжатия «%1»: от 0 до 9</translation>
    </message>
    <message>
        <source>Unknown mode &apos;%1&apos;: table, json or csv</source>
        <translation>Неизвестный режим «%1»: table, json или csv</translation>
    </message>
    <message>
        <source>.read files read each other more than %1 deep: %2</source>
        <translation>файлы .read читают друг друга глубже %1 уровней: %2</translation>
    </message>
    <message>
        <source>%1: line %2: a quoted field is not closed</source>
        <translation>%1: строка %2: поле в кавычках не закрыто</translation>
    </message>
    <message>
        <source>%1: line %2: a field is longer than %3 bytes</source>
        <translation>%1: строка %2: поле длиннее %3 байт</translation>
    </message>
    <message>
        <source>%1: line %2: text after the closing quote of a field</source>
        <translation>%1: строка %2: текст после закрывающей кавычки поля</translation>
    </message>
    <message>
        <source>%1: line %2: a quote inside a field that does not start with one</source>
        <translation>%1: строка %2: кавычка внутри поля, которое не начинается с неё</translation>
    </message>
    <message>
        <source>%1: line %2: %3 fields where the first record has %4</source>
        <translation>%1: строка %2: полей %3, а в первой записи %4</translation>
    </message>
    <message>
        <source>%1: no header line</source>
        <translation>%1: нет строки заголовка</translation>
    </message>
    <message>
        <source>%1: the header has an empty column name</source>
        <translation>%1: в заголовке пустое имя столбца</translation>
    </message>
    <message>
        <source>%1: the header names column &apos;%2&apos; twice</source>
        <translation>%1: столбец «%2» назван в заголовке дважды</translation>
    </message>
    <message>
        <source>%1: table %2 has no column &apos;%3&apos;</source>
        <translation>%1: в таблице %2 нет столбца «%3»</translation>
    </message>
</context>
<context>
    <name>zemlato::GenreLabels</name>
    <message>
        <source>Кликнуть для отбора ТОЛЬКО этого жанра, дважды для отбора только НЕ этого жанра, трижды - отменить.</source>
        <translation>Кликнуть для отбора ТОЛЬКО этого жанра, дважды для отбора только НЕ этого жанра, трижды - отменить.</translation>
    </message>
    <message>
        <source>Action</source>
        <translation>Боевик</translation>
    </message>
    <message>
        <source>Adventure</source>
        <translation>Приключения</translation>
    </message>
    <message>
        <source>Comedy</source>
        <translation>Комедия</translation>
    </message>
    <message>
        <source>Drama</source>
        <translation>Драма</translation>
    </message>
    <message>
        <source>Ecchi</source>
        <translation>Этти</translation>
    </message>
    <message>
        <source>Hentai</source>
        <translation>Хентай</translation>
    </message>
    <message>
        <source>Horror</source>
        <translation>Ужасы</translation>
    </message>
    <message>
        <source>Romance</source>
        <translation>Романтика</translation>
    </message>
    <message>
        <source>Sci/Fi</source>
        <translation>Фантастика</translation>
    </message>
    <message>
        <source>Demons</source>
        <translation>Демоны</translation>
    </message>
    <message>
        <source>Fantasy</source>
        <translation>Фэнтези</translation>
    </message>
    <message>
        <source>History</source>
        <translation>История</translation>
    </message>
    <message>
        <source>Magic</source>
        <translation>Магия</translation>
    </message>
    <message>
        <source>Martial</source>
        <translation>Единоборства</translation>
    </message>
    <message>
        <source>Mecha</source>
        <translation>Меха</translation>
    </message>
    <message>
        <source>Mystery</source>
        <translation>Мистика</translation>
    </message>
    <message>
        <source>Parody</source>
        <translation>Пародия</translation>
    </message>
    <message>
        <source>Samurai</source>
        <translation>Самураи</translation>
    </message>
    <message>
        <source>School</source>
        <translation>Школа</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>Космос</translation>
    </message>
    <message>
        <source>Sports</source>
        <translation>Спорт</translation>
    </message>
    <message>
        <source>Super</source>
        <translation>Суперсилы</translation>
    </message>
    <message>
        <source>Vampires</source>
        <translation>Вампиры</translation>
    </message>
    <message>
        <source>Dementia</source>
        <translation>Безумие</translation>
    </message>
    <message>
        <source>Cars</source>
        <translation>Машины</translation>
    </message>
    <message>
        <source>Kids</source>
        <translation>Детское</translation>
    </message>
    <message>
        <source>Music</source>
        <translation>Музыка</translation>
    </message>
    <message>
        <source>Yaoi</source>
        <translation>Яой</translation>
    </message>
    <message>
        <source>Shounen</source>
        <translation>Сёнэн</translation>
    </message>
    <message>
        <source>Shoujo</source>
        <translation>Сёдзё</translation>
    </message>
    <message>
        <source>Game</source>
        <translation>Игры</translation>
    </message>
    <message>
        <source>Ghibly</source>
        <translation>Гибли</translation>
    </message>
    <message>
        <source>Detective</source>
        <translation>Детектив</translation>
    </message>
    <message>
        <source>Yuri</source>
        <translation>Юри</translation>
    </message>
    <message>
        <source>Shoujo Ai</source>
        <translation>Сёдзё-ай</translation>
    </message>
    <message>
        <source>ShounenAi</source>
        <translation>Сёнэн-ай</translation>
    </message>
</context>
<context>
    <name>zemlato::MainWindow</name>
    <message>
        <source>Stopped: %1 titles from %2 were stored before Stop; the pages after them were not read</source>
        <translation>Остановлено: до нажатия «Стоп» сохранено наименований из %2: %1; следующие страницы не прочитаны</translation>
    </message>
    <message>
        <source>AniDB titles: stopped after %1 of %2 titles of the dump; added %3 (each whole), the rest not read</source>
        <translation>Наименования AniDB: остановлено после %1 из %2 наименований выгрузки; добавлено %3 (каждое целиком), остальные не прочитаны</translation>
    </message>
    <message>
        <source>Импорт в список...</source>
        <translation>Импорт в список...</translation>
    </message>
    <message>
        <source>Обрезка строк...</source>
        <translation>Обрезка строк...</translation>
    </message>
    <message>
        <source>Zemlato - tarnix07 project (in developement)</source>
        <translation>Zemlato — проект tarnix07 (в разработке)</translation>
    </message>
    <message>
        <source>Anime Info</source>
        <translation>Описание</translation>
    </message>
    <message>
        <source>Anime Titles</source>
        <translation>Поиск названий</translation>
    </message>
    <message>
        <source>Online Features</source>
        <translation>Онлайн</translation>
    </message>
    <message>
        <source>HTML-&gt;Anime Info</source>
        <translation>Импорт</translation>
    </message>
    <message>
        <source>My Anime List!</source>
        <translation>Мой список</translation>
    </message>
    <message>
        <source>TabSheet7</source>
        <translation>SQL</translation>
    </message>
    <message>
        <source>Select storage HTML</source>
        <translation>Выберите сохранённую страницу AniDB</translation>
    </message>
    <message>
        <source>HTML (*.htm*)</source>
        <translation>HTML-страницы (*.htm*)</translation>
    </message>
    <message>
        <source>Text (*.txt)</source>
        <translation>Текстовые файлы (*.txt)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Все файлы (*)</translation>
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
    <message>
        <source>The catalogue could not do this:</source>
        <translation>Каталог не смог выполнить действие:</translation>
    </message>
    <message>
        <source>Titles listed: %1</source>
        <translation>Названий в списке: %1</translation>
    </message>
    <message>
        <source>The catalogue has no title with AID %1</source>
        <translation>В каталоге нет аниме с AID %1</translation>
    </message>
    <message>
        <source>There is no in.txt in %1</source>
        <translation>В папке %1 нет файла in.txt</translation>
    </message>
    <message>
        <source>out.txt cannot be written in %1</source>
        <translation>Не удаётся записать out.txt в папке %1</translation>
    </message>
    <message>
        <source>Stored %1 titles from %2</source>
        <translation>Сохранено названий: %1 из %2</translation>
    </message>
    <message>
        <source>Nothing was imported from %1</source>
        <translation>Из %1 ничего не импортировано</translation>
    </message>
    <message>
        <source>no title: %1 is not a saved AniDB anime page</source>
        <translation>нет названия: %1 — не сохранённая страница аниме AniDB</translation>
    </message>
    <message>
        <source>%1 is not an AniDB title dump: no line reads AID|type|language|title (%2 lines do not). Nothing was imported.</source>
        <translation>%1 — не список наименований AniDB: ни одна строка не имеет вида AID|тип|язык|название (других строк: %2). Ничего не импортировано.</translation>
    </message>
</context>
<context>
    <name>zemlato::ManualSqlTab</name>
    <message>
        <source>SQL</source>
        <translation>Выполнить SQL</translation>
    </message>
    <message>
        <source>Manual SQL:</source>
        <translation>SQL вручную:</translation>
    </message>
</context>
<context>
    <name>zemlato::NamesPanel</name>
    <message>
        <source>Synonims for selected anime ID and source</source>
        <translation>Все названия выбранного аниме; двойной щелчок показывает аниме</translation>
    </message>
    <message>
        <source>If you can not see Japanese charcters, install font &quot;MS Mincho&quot;</source>
        <translation>Если японские символы не видны, установите японский шрифт</translation>
    </message>
    <message>
        <source>IE</source>
        <translation>Как в HTML:</translation>
    </message>
    <message>
        <source>Japanese</source>
        <translation>Японское:</translation>
    </message>
</context>
<context>
    <name>zemlato::OnlineSearchTab</name>
    <message>
        <source>Search in AnimeNfo</source>
        <translation>Искать в AnimeNfo</translation>
    </message>
    <message>
        <source>Rerequest Sorabane</source>
        <translation>Запросить список Sorabane</translation>
    </message>
    <message>
        <source>to start search in AnimeNfo database, enter search substring above and click &quot;Search titles&quot;</source>
        <translation>Чтобы искать в базе AnimeNfo, введите выше часть названия и нажмите «Искать в AnimeNfo»</translation>
    </message>
    <message>
        <source>proxy:</source>
        <translation>Прокси:</translation>
    </message>
    <message>
        <source>Link:</source>
        <translation>Ссылка:</translation>
    </message>
</context>
<context>
    <name>zemlato::PageImportTab</name>
    <message>
        <source>ProcessFile</source>
        <translation>Проверить страницу...</translation>
    </message>
    <message>
        <source>SearchNextTag</source>
        <translation>Выделить до закрывающего тега</translation>
    </message>
    <message>
        <source>Import every saved page of a folder</source>
        <translation>Импорт всех сохранённых страниц папки</translation>
    </message>
    <message>
        <source>SaveTable</source>
        <translation>Сохранить каталог</translation>
    </message>
    <message>
        <source>LoadTable</source>
        <translation>Перечитать каталог</translation>
    </message>
    <message>
        <source>ClearTable</source>
        <translation>Очистить каталог</translation>
    </message>
    <message>
        <source>Clean</source>
        <translation>Очистить поля</translation>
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
        <translation>Эта панель служит для добавления в базу данных информации из HTML-файлов. Если не знаете, что делаете, не трогайте.</translation>
    </message>
    <message>
        <source>Empties the page view and the report</source>
        <translation>Очищает текст страницы и отчёт</translation>
    </message>
    <message>
        <source>AID</source>
        <translation>AID</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Название</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Картинка</translation>
    </message>
    <message>
        <source>Episodes</source>
        <translation>Эпизодов</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Год</translation>
    </message>
    <message>
        <source>ANN id</source>
        <translation>ANN</translation>
    </message>
    <message>
        <source>AnimeNfo id</source>
        <translation>AnimeNfo</translation>
    </message>
    <message>
        <source>AnimePlanet id</source>
        <translation>AnimePlanet</translation>
    </message>
    <message>
        <source>Rating</source>
        <translation>Оценка</translation>
    </message>
    <message>
        <source>Japanese</source>
        <translation>Японское</translation>
    </message>
    <message>
        <source>Synonyms</source>
        <translation>Другие названия</translation>
    </message>
    <message>
        <source>Short names</source>
        <translation>Короткие названия</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Тип</translation>
    </message>
    <message>
        <source>Producer</source>
        <translation>Издатель</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Адрес</translation>
    </message>
    <message>
        <source>Genres</source>
        <translation>Жанры</translation>
    </message>
</context>
<context>
    <name>zemlato::PersonalListTab</name>
    <message>
        <source>Импорт в список из перечня номеров AnimeNfo</source>
        <translation>Импорт в список из перечня номеров AnimeNfo</translation>
    </message>
    <message>
        <source>Импорт в список из перечня номеров AniDB</source>
        <translation>Импорт в список из перечня номеров AniDB</translation>
    </message>
    <message>
        <source>по распознаванию названий</source>
        <translation>по распознаванию названий</translation>
    </message>
    <message>
        <source>на месте(подExcel)</source>
        <translation>на месте (под Excel)</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Стоп</translation>
    </message>
    <message>
        <source>Button33</source>
        <comment>loads in.txt into the memo</comment>
        <translation>Загрузить in.txt</translation>
    </message>
    <message>
        <source>Button33</source>
        <comment>cuts every memo line at its first semicolon</comment>
        <translation>Обрезать строки по «;»</translation>
    </message>
    <message>
        <source>Стирать внесённые строки загловков</source>
        <translation>Стирать внесённые строки заголовков</translation>
    </message>
    <message>
        <source>Стирать существующие строки заголовков</source>
        <translation>Стирать существующие строки заголовков</translation>
    </message>
    <message>
        <source>Режим идентификации</source>
        <translation>Режим идентификации</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить список</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Загрузить список</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Выгрузить список в заметку</translation>
    </message>
    <message>
        <source>auto</source>
        <translation>№</translation>
    </message>
    <message>
        <source>AID</source>
        <translation>AID</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Название</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Комментарий</translation>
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
        <translation>Разделители вариантов:</translation>
    </message>
    <message>
        <source>Not available: &quot;на месте(подExcel)&quot; recognises the titles of the memo&apos;s lines</source>
        <translation>Недоступно: названия строк заметки распознаёт кнопка «на месте (под Excel)»</translation>
    </message>
    <message>
        <source>Loads in.txt of the current folder into the memo and empties out.txt there</source>
        <translation>Загружает in.txt из текущей папки в заметку и очищает там out.txt</translation>
    </message>
    <message>
        <source>Cuts every memo line at its first semicolon</source>
        <translation>Обрезает каждую строку заметки по первой точке с запятой</translation>
    </message>
</context>
<context>
    <name>zemlato::ProgressWindow</name>
    <message>
        <source>Stop</source>
        <translation>Стоп</translation>
    </message>
    <message>
        <source>In progress...</source>
        <translation>Выполняется...</translation>
    </message>
</context>
<context>
    <name>zemlato::TitleBrowserTab</name>
    <message>
        <source>QuickFilter:</source>
        <translation>Быстрый поиск:</translation>
    </message>
    <message>
        <source>Enter substring like &quot;naruto&quot; or ID like &quot;3030&quot; here</source>
        <translation>Введите часть названия, например «naruto», или AID, например «3030»</translation>
    </message>
    <message>
        <source>SQL</source>
        <translation>Выполнить SQL</translation>
    </message>
    <message>
        <source>Все официальные варианты названий аниме</source>
        <translation>Все официальные названия всех аниме; двойной щелчок показывает аниме</translation>
    </message>
    <message>
        <source>AID</source>
        <translation>AID</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Название</translation>
    </message>
    <message>
        <source>Regenerate list</source>
        <translation>Заново составить список по выбранным жанрам</translation>
    </message>
    <message>
        <source>#</source>
        <translation>AID</translation>
    </message>
    <message>
        <source>type</source>
        <translation>Тип</translation>
    </message>
    <message>
        <source>parts</source>
        <translation>Эпизодов</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Год</translation>
    </message>
    <message>
        <source>genres</source>
        <translation>Жанры</translation>
    </message>
    <message>
        <source>Manual SQL:</source>
        <translation>SQL вручную:</translation>
    </message>
    <message>
        <source>используйте QuickFilter для быстрого поиска, двойной щелчок по строке для отображения информации</source>
        <translation>Используйте быстрый поиск; двойной щелчок по строке показывает аниме</translation>
    </message>
    <message>
        <source>Добавить!</source>
        <comment>adds the title of the title grid&apos;s row</comment>
        <translation>Добавить найденное в список</translation>
    </message>
    <message>
        <source>Добавить!</source>
        <comment>adds the title of the catalogue list&apos;s row</comment>
        <translation>Добавить из каталога в список</translation>
    </message>
    <message>
        <source>!</source>
        <comment>lists the titles of the chosen genres again</comment>
        <translation>Обновить список</translation>
    </message>
</context>
<context>
    <name>zemlato::TitleViewTab</name>
    <message>
        <source>Open Pic</source>
        <translation>Открыть картинку</translation>
    </message>
    <message>
        <source>Добавить!</source>
        <translation>Добавить в мой список</translation>
    </message>
    <message>
        <source>Short</source>
        <translation>Короткие названия</translation>
    </message>
    <message>
        <source>AniDB оценка:</source>
        <translation>AniDB оценка:</translation>
    </message>
    <message>
        <source>Тип:</source>
        <translation>Тип:</translation>
    </message>
    <message>
        <source>Эпизодов: </source>
        <translation>Эпизодов: </translation>
    </message>
    <message>
        <source>Год создания:</source>
        <translation>Год создания:</translation>
    </message>
    <message>
        <source>Жанры:</source>
        <translation>Жанры:</translation>
    </message>
    <message>
        <source>Open page</source>
        <translation>Открыть страницу</translation>
    </message>
    <message>
        <source>Open Sorabane&apos; page</source>
        <translation>Открыть страницу Sorabane</translation>
    </message>
    <message>
        <source>AniDB:</source>
        <translation>AniDB:</translation>
    </message>
    <message>
        <source>AnimeNfo:</source>
        <translation>AnimeNfo:</translation>
    </message>
    <message>
        <source>AnimePlanet:</source>
        <translation>AnimePlanet:</translation>
    </message>
    <message>
        <source>AnimeNewsNetwork:</source>
        <translation>AnimeNewsNetwork:</translation>
    </message>
    <message>
        <source>Издатели:</source>
        <translation>Издатели:</translation>
    </message>
    <message>
        <source>AniDB AID:</source>
        <translation>AniDB AID:</translation>
    </message>
    <message>
        <source>Для поиска используйте закладку Anime Titles (двойной щелчок в таблице)</source>
        <translation>Для поиска используйте вкладку «Поиск названий» (двойной щелчок в таблице)</translation>
    </message>
</context>
<context>
    <name>zemlato::CandidateList</name>
    <message>
        <source>Line</source>
        <translation>Строка</translation>
    </message>
    <message>
        <source>AID</source>
        <translation>AID</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Название</translation>
    </message>
    <message>
        <source>Score</source>
        <translation>Совпадение</translation>
    </message>
    <message>
        <source>Щелчок по варианту добавляет его в список</source>
        <translation>Щелчок по варианту добавляет его в список</translation>
    </message>
    <message>
        <source>Варианты нераспознанных строк:</source>
        <translation>Варианты нераспознанных строк:</translation>
    </message>
</context>
<context>
    <name>zemlato::JobRunner</name>
    <message>
        <source>Stopping...</source>
        <translation>Остановка...</translation>
    </message>
</context>
</TS>
