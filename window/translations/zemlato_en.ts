<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru">
<context>
    <name>MessageTexts</name>
    <message>
        <source>Сохранение таблиц...</source>
        <translation>Saving the tables...</translation>
    </message>
    <message>
        <source>Создание списка наименований...</source>
        <translation>Building the title index...</translation>
    </message>
    <message>
        <source>Обработка...</source>
        <translation>Working...</translation>
    </message>
    <message>
        <source>Обработка... %1%
%2</source>
        <translation>Working... %1%
%2</translation>
    </message>
    <message>
        <source>Обработка... %1%
Variants: %2</source>
        <translation>Working... %1%
Candidates: %2</translation>
    </message>
    <message>
        <source>Запрос списка Sorabane...</source>
        <translation>Asking Sorabane for its list...</translation>
    </message>
    <message>
        <source>Импорт списка наименований AniDB...</source>
        <translation>Importing the AniDB title dump...</translation>
    </message>
    <message>
        <source>Импорт страниц...</source>
        <translation>Importing pages...</translation>
    </message>
    <message>
        <source>Connecting to AnimeNfo ....</source>
        <translation>Connecting to AnimeNfo...</translation>
    </message>
    <message>
        <source>Connecting to database ....</source>
        <translation>Connecting to the database...</translation>
    </message>
    <message>
        <source>request in progress...</source>
        <translation>Request in progress...</translation>
    </message>
    <message>
        <source>&lt;-- можно скачать из UA-IX!</source>
        <translation>&lt;-- can be downloaded from UA-IX!</translation>
    </message>
    <message>
        <source>AniDB оценка:</source>
        <translation>AniDB rating:</translation>
    </message>
    <message>
        <source>AniDB оценка: %1</source>
        <translation>AniDB rating: %1</translation>
    </message>
    <message>
        <source>%1 заголовков доступно для скачивания, на %2</source>
        <translation>%1 titles can be downloaded from %2</translation>
    </message>
    <message>
        <source>This folder not contain *.htm* files</source>
        <translation>This folder has no *.htm* files</translation>
    </message>
    <message>
        <source>Can not process %1</source>
        <translation>Cannot read the page %1</translation>
    </message>
    <message>
        <source>table parenthesis error near [%1</source>
        <translation>Unbalanced table tags near [%1</translation>
    </message>
    <message>
        <source>a folder</source>
        <translation>a folder</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>cannot be examined: %1</source>
        <translation>cannot be examined: %1</translation>
    </message>
    <message>
        <source>larger than %1 MiB</source>
        <translation>larger than %1 MiB</translation>
    </message>
    <message>
        <source>cannot be read</source>
        <translation>cannot be read</translation>
    </message>
    <message>
        <source>Error: Cannot create socket</source>
        <translation>Error: Cannot create a socket</translation>
    </message>
    <message>
        <source>Error: Cannot connect to server</source>
        <translation>Error: Cannot connect to the server</translation>
    </message>
    <message>
        <source>Error: Cannot send query</source>
        <translation>Error: Cannot send the query</translation>
    </message>
    <message>
        <source>Error: Query is too long</source>
        <translation>Error: The query is too long</translation>
    </message>
    <message>
        <source>Error: Empty query</source>
        <translation>Error: The query is empty</translation>
    </message>
    <message>
        <source>Server returned erroneous result. Please try your query again</source>
        <translation>The server&apos;s reply is malformed. Please try your query again</translation>
    </message>
    <message>
        <source>Server returned error #%1, Please check %2 for more details</source>
        <translation>The server returned error #%1; see %2 for details</translation>
    </message>
    <message>
        <source>No results found</source>
        <translation>No results found</translation>
    </message>
    <message>
        <source>Title:</source>
        <translation>Title:</translation>
    </message>
    <message>
        <source>Category:</source>
        <translation>Category:</translation>
    </message>
    <message>
        <source>Total:</source>
        <translation>Total:</translation>
    </message>
    <message>
        <source>Genre:</source>
        <translation>Genre:</translation>
    </message>
    <message>
        <source>Year:</source>
        <translation>Year:</translation>
    </message>
    <message>
        <source>Studio:</source>
        <translation>Studio:</translation>
    </message>
    <message>
        <source>US Distribution:</source>
        <translation>US Distribution:</translation>
    </message>
    <message>
        <source>Rating:</source>
        <translation>Rating:</translation>
    </message>
    <message>
        <source>URL:</source>
        <translation>URL:</translation>
    </message>
    <message>
        <source>Updated:</source>
        <translation>Updated:</translation>
    </message>
    <message>
        <source>Description:</source>
        <translation>Description:</translation>
    </message>
    <message>
        <source>Found</source>
        <translation>Found</translation>
    </message>
    <message>
        <source>results or more</source>
        <translation>results or more</translation>
    </message>
    <message>
        <source>copy title (click it) to search field above and repeat search to obtain title description</source>
        <translation>copy title (click it) to search field above and repeat search to obtain title description</translation>
    </message>
    <message>
        <source>Anime #%1</source>
        <translation>Anime #%1</translation>
    </message>
    <message>
        <source>Title:%1</source>
        <translation>Title:%1</translation>
    </message>
    <message>
        <source>%1||%2</source>
        <translation>%1||%2</translation>
    </message>
    <message>
        <source>This is not AniDB anime description html</source>
        <translation>This is not AniDB anime description html</translation>
    </message>
    <message>
        <source>failed%1: %2</source>
        <translation>failed%1: %2</translation>
    </message>
    <message>
        <source>damaged gzip data</source>
        <translation>damaged gzip data</translation>
    </message>
    <message>
        <source>data larger than %1 bytes</source>
        <translation>data larger than %1 bytes</translation>
    </message>
    <message>
        <source>cannot read %1</source>
        <translation>cannot read %1</translation>
    </message>
    <message>
        <source>cannot write %1</source>
        <translation>cannot write %1</translation>
    </message>
    <message>
        <source>cannot replace %1: %2</source>
        <translation>cannot replace %1: %2</translation>
    </message>
    <message>
        <source>%1 needs a folder</source>
        <translation>%1 needs a folder</translation>
    </message>
    <message>
        <source>cannot load the catalogue: %1</source>
        <translation>cannot load the catalogue: %1</translation>
    </message>
    <message>
        <source>Unknown language &quot;%1&quot;: use --lang en or --lang ru</source>
        <translation>Unknown language &quot;%1&quot;: use --lang en or --lang ru</translation>
    </message>
    <message>
        <source>A quoted argument is not closed: %1</source>
        <translation>A quoted argument is not closed: %1</translation>
    </message>
    <message>
        <source>Unknown command or wrong arguments: &apos;%1&apos; (see .help)</source>
        <translation>Unknown command or wrong arguments: &apos;%1&apos; (see .help)</translation>
    </message>
    <message>
        <source>Unknown compression &apos;%1&apos;: NONE, ZLIB, BZIP or PPM</source>
        <translation>Unknown compression &apos;%1&apos;: NONE, ZLIB, BZIP or PPM</translation>
    </message>
    <message>
        <source>Invalid compression level &apos;%1&apos;: 0 to 9</source>
        <translation>Invalid compression level &apos;%1&apos;: 0 to 9</translation>
    </message>
    <message>
        <source>Unknown mode &apos;%1&apos;: table, json or csv</source>
        <translation>Unknown mode &apos;%1&apos;: table, json or csv</translation>
    </message>
    <message>
        <source>.read files read each other more than %1 deep: %2</source>
        <translation>.read files read each other more than %1 deep: %2</translation>
    </message>
    <message>
        <source>%1: line %2: a quoted field is not closed</source>
        <translation>%1: line %2: a quoted field is not closed</translation>
    </message>
    <message>
        <source>%1: line %2: a field is longer than %3 bytes</source>
        <translation>%1: line %2: a field is longer than %3 bytes</translation>
    </message>
    <message>
        <source>%1: line %2: text after the closing quote of a field</source>
        <translation>%1: line %2: text after the closing quote of a field</translation>
    </message>
    <message>
        <source>%1: line %2: a quote inside a field that does not start with one</source>
        <translation>%1: line %2: a quote inside a field that does not start with one</translation>
    </message>
    <message>
        <source>%1: line %2: %3 fields where the first record has %4</source>
        <translation>%1: line %2: %3 fields where the first record has %4</translation>
    </message>
    <message>
        <source>%1: no header line</source>
        <translation>%1: no header line</translation>
    </message>
    <message>
        <source>%1: the header has an empty column name</source>
        <translation>%1: the header has an empty column name</translation>
    </message>
    <message>
        <source>%1: the header names column &apos;%2&apos; twice</source>
        <translation>%1: the header names column &apos;%2&apos; twice</translation>
    </message>
    <message>
        <source>%1: table %2 has no column &apos;%3&apos;</source>
        <translation>%1: table %2 has no column &apos;%3&apos;</translation>
    </message>
</context>
<context>
    <name>zemlato::GenreLabels</name>
    <message>
        <source>Кликнуть для отбора ТОЛЬКО этого жанра, дважды для отбора только НЕ этого жанра, трижды - отменить.</source>
        <translation>Click to list ONLY titles of this genre, twice to list only titles WITHOUT it, three times to clear.</translation>
    </message>
    <message>
        <source>Action</source>
        <translation>Action</translation>
    </message>
    <message>
        <source>Adventure</source>
        <translation>Adventure</translation>
    </message>
    <message>
        <source>Comedy</source>
        <translation>Comedy</translation>
    </message>
    <message>
        <source>Drama</source>
        <translation>Drama</translation>
    </message>
    <message>
        <source>Ecchi</source>
        <translation>Ecchi</translation>
    </message>
    <message>
        <source>Hentai</source>
        <translation>Hentai</translation>
    </message>
    <message>
        <source>Horror</source>
        <translation>Horror</translation>
    </message>
    <message>
        <source>Romance</source>
        <translation>Romance</translation>
    </message>
    <message>
        <source>Sci/Fi</source>
        <translation>Sci/Fi</translation>
    </message>
    <message>
        <source>Demons</source>
        <translation>Demons</translation>
    </message>
    <message>
        <source>Fantasy</source>
        <translation>Fantasy</translation>
    </message>
    <message>
        <source>History</source>
        <translation>History</translation>
    </message>
    <message>
        <source>Magic</source>
        <translation>Magic</translation>
    </message>
    <message>
        <source>Martial</source>
        <translation>Martial</translation>
    </message>
    <message>
        <source>Mecha</source>
        <translation>Mecha</translation>
    </message>
    <message>
        <source>Mystery</source>
        <translation>Mystery</translation>
    </message>
    <message>
        <source>Parody</source>
        <translation>Parody</translation>
    </message>
    <message>
        <source>Samurai</source>
        <translation>Samurai</translation>
    </message>
    <message>
        <source>School</source>
        <translation>School</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>Space</translation>
    </message>
    <message>
        <source>Sports</source>
        <translation>Sports</translation>
    </message>
    <message>
        <source>Super</source>
        <translation>Super</translation>
    </message>
    <message>
        <source>Vampires</source>
        <translation>Vampires</translation>
    </message>
    <message>
        <source>Dementia</source>
        <translation>Dementia</translation>
    </message>
    <message>
        <source>Cars</source>
        <translation>Cars</translation>
    </message>
    <message>
        <source>Kids</source>
        <translation>Kids</translation>
    </message>
    <message>
        <source>Music</source>
        <translation>Music</translation>
    </message>
    <message>
        <source>Yaoi</source>
        <translation>Yaoi</translation>
    </message>
    <message>
        <source>Shounen</source>
        <translation>Shounen</translation>
    </message>
    <message>
        <source>Shoujo</source>
        <translation>Shoujo</translation>
    </message>
    <message>
        <source>Game</source>
        <translation>Game</translation>
    </message>
    <message>
        <source>Ghibly</source>
        <translation>Ghibly</translation>
    </message>
    <message>
        <source>Detective</source>
        <translation>Detective</translation>
    </message>
    <message>
        <source>Yuri</source>
        <translation>Yuri</translation>
    </message>
    <message>
        <source>Shoujo Ai</source>
        <translation>Shoujo Ai</translation>
    </message>
    <message>
        <source>ShounenAi</source>
        <translation>ShounenAi</translation>
    </message>
</context>
<context>
    <name>zemlato::MainWindow</name>
    <message>
        <source>Stopped: %1 titles from %2 were stored before Stop; the pages after them were not read</source>
        <translation>Stopped: %1 titles from %2 were stored before Stop; the pages after them were not read</translation>
    </message>
    <message>
        <source>AniDB titles: stopped after %1 of %2 titles of the dump; added %3 (each whole), the rest not read</source>
        <translation>AniDB titles: stopped after %1 of %2 titles of the dump; added %3 (each whole), the rest not read</translation>
    </message>
    <message>
        <source>Импорт в список...</source>
        <translation>Adding to the list...</translation>
    </message>
    <message>
        <source>Обрезка строк...</source>
        <translation>Cutting lines...</translation>
    </message>
    <message>
        <source>Zemlato - tarnix07 project (in developement)</source>
        <translation>Zemlato - tarnix07 project (in development)</translation>
    </message>
    <message>
        <source>Anime Info</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>Anime Titles</source>
        <translation>Find titles</translation>
    </message>
    <message>
        <source>Online Features</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>HTML-&gt;Anime Info</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>My Anime List!</source>
        <translation>My list</translation>
    </message>
    <message>
        <source>TabSheet7</source>
        <translation>SQL</translation>
    </message>
    <message>
        <source>Select storage HTML</source>
        <translation>Select a saved AniDB page</translation>
    </message>
    <message>
        <source>HTML (*.htm*)</source>
        <translation>HTML pages (*.htm*)</translation>
    </message>
    <message>
        <source>Text (*.txt)</source>
        <translation>Text files (*.txt)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>The catalogue and the personal list have unsaved changes.</source>
        <translation>The catalogue and the personal list have unsaved changes.</translation>
    </message>
    <message>
        <source>The catalogue has unsaved changes.</source>
        <translation>The catalogue has unsaved changes.</translation>
    </message>
    <message>
        <source>The personal list has unsaved changes.</source>
        <translation>The personal list has unsaved changes.</translation>
    </message>
    <message>
        <source>Saved %1 titles to %2 and %3 descriptions to %4</source>
        <translation>Saved %1 titles to %2 and %3 descriptions to %4</translation>
    </message>
    <message>
        <source>Saved %1 entries of the personal list to %2</source>
        <translation>Saved %1 entries of the personal list to %2</translation>
    </message>
    <message>
        <source>Save them before closing?</source>
        <translation>Save them before closing?</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Unknown error</translation>
    </message>
    <message>
        <source>skipped %1: %2</source>
        <translation>skipped %1: %2</translation>
    </message>
    <message>
        <source>AniDB title dump</source>
        <translation>AniDB title dump</translation>
    </message>
    <message>
        <source>Title dump (*.dat *.dat.gz *.gz)</source>
        <translation>Title dump (*.dat *.dat.gz *.gz)</translation>
    </message>
    <message>
        <source>AniDB titles: added %1, updated %2, unchanged %3, titles left out %4, malformed lines %5</source>
        <translation>AniDB titles: added %1, updated %2, unchanged %3, titles left out %4, malformed lines %5</translation>
    </message>
    <message>
        <source>The catalogue could not do this:</source>
        <translation>The catalogue could not do this:</translation>
    </message>
    <message>
        <source>Titles listed: %1</source>
        <translation>Titles listed: %1</translation>
    </message>
    <message>
        <source>The catalogue has no title with AID %1</source>
        <translation>The catalogue has no title with AID %1</translation>
    </message>
    <message>
        <source>There is no in.txt in %1</source>
        <translation>There is no in.txt in %1</translation>
    </message>
    <message>
        <source>out.txt cannot be written in %1</source>
        <translation>out.txt cannot be written in %1</translation>
    </message>
    <message>
        <source>Stored %1 titles from %2</source>
        <translation>Stored %1 titles from %2</translation>
    </message>
    <message>
        <source>Nothing was imported from %1</source>
        <translation>Nothing was imported from %1</translation>
    </message>
    <message>
        <source>no title: %1 is not a saved AniDB anime page</source>
        <translation>no title: %1 is not a saved AniDB anime page</translation>
    </message>
    <message>
        <source>%1 is not an AniDB title dump: no line reads AID|type|language|title (%2 lines do not). Nothing was imported.</source>
        <translation>%1 is not an AniDB title dump: no line reads AID|type|language|title (%2 lines do not). Nothing was imported.</translation>
    </message>
</context>
<context>
    <name>zemlato::ManualSqlTab</name>
    <message>
        <source>SQL</source>
        <translation>Run SQL</translation>
    </message>
    <message>
        <source>Manual SQL:</source>
        <translation>Manual SQL:</translation>
    </message>
</context>
<context>
    <name>zemlato::NamesPanel</name>
    <message>
        <source>Synonims for selected anime ID and source</source>
        <translation>Every name of the selected title; double-click to show the title</translation>
    </message>
    <message>
        <source>If you can not see Japanese charcters, install font &quot;MS Mincho&quot;</source>
        <translation>If you cannot see Japanese characters, install a Japanese font</translation>
    </message>
    <message>
        <source>IE</source>
        <translation>As HTML:</translation>
    </message>
    <message>
        <source>Japanese</source>
        <translation>Japanese:</translation>
    </message>
</context>
<context>
    <name>zemlato::OnlineSearchTab</name>
    <message>
        <source>Search in AnimeNfo</source>
        <translation>Search AnimeNfo</translation>
    </message>
    <message>
        <source>Rerequest Sorabane</source>
        <translation>Ask Sorabane for its list</translation>
    </message>
    <message>
        <source>to start search in AnimeNfo database, enter search substring above and click &quot;Search titles&quot;</source>
        <translation>To search the AnimeNfo database, type part of a title above and click &quot;Search AnimeNfo&quot;</translation>
    </message>
    <message>
        <source>proxy:</source>
        <translation>Proxy:</translation>
    </message>
    <message>
        <source>Link:</source>
        <translation>Link:</translation>
    </message>
</context>
<context>
    <name>zemlato::PageImportTab</name>
    <message>
        <source>ProcessFile</source>
        <translation>Try one page...</translation>
    </message>
    <message>
        <source>SearchNextTag</source>
        <translation>Select to closing tag</translation>
    </message>
    <message>
        <source>Import every saved page of a folder</source>
        <translation>Import every saved page of a folder</translation>
    </message>
    <message>
        <source>SaveTable</source>
        <translation>Save catalogue</translation>
    </message>
    <message>
        <source>LoadTable</source>
        <translation>Reload catalogue</translation>
    </message>
    <message>
        <source>ClearTable</source>
        <translation>Clear catalogue</translation>
    </message>
    <message>
        <source>Clean</source>
        <translation>Clear views</translation>
    </message>
    <message>
        <source>Import AniDB titles...</source>
        <translation>Import AniDB titles...</translation>
    </message>
    <message>
        <source>Fill the catalogue from AniDB&apos;s title dump (anime-titles.dat or .dat.gz)</source>
        <translation>Fill the catalogue from AniDB&apos;s title dump (anime-titles.dat or .dat.gz)</translation>
    </message>
    <message>
        <source>Эта панель служит для добавления в базу данных информации из HTML файлов. Если не знаете что делаете, не трогайте.</source>
        <translation>This tab adds titles to the catalogue from saved AniDB pages (HTML files). Leave it alone if you are not sure what you are doing.</translation>
    </message>
    <message>
        <source>Empties the page view and the report</source>
        <translation>Empties the page view and the report</translation>
    </message>
    <message>
        <source>AID</source>
        <translation>AID</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Picture</translation>
    </message>
    <message>
        <source>Episodes</source>
        <translation>Episodes</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Year</translation>
    </message>
    <message>
        <source>ANN id</source>
        <translation>ANN id</translation>
    </message>
    <message>
        <source>AnimeNfo id</source>
        <translation>AnimeNfo id</translation>
    </message>
    <message>
        <source>AnimePlanet id</source>
        <translation>AnimePlanet id</translation>
    </message>
    <message>
        <source>Rating</source>
        <translation>Rating</translation>
    </message>
    <message>
        <source>Japanese</source>
        <translation>Japanese</translation>
    </message>
    <message>
        <source>Synonyms</source>
        <translation>Synonyms</translation>
    </message>
    <message>
        <source>Short names</source>
        <translation>Short names</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Producer</source>
        <translation>Producer</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>Genres</source>
        <translation>Genres</translation>
    </message>
</context>
<context>
    <name>zemlato::PersonalListTab</name>
    <message>
        <source>Импорт в список из перечня номеров AnimeNfo</source>
        <translation>Add AnimeNfo ids of the memo to the list</translation>
    </message>
    <message>
        <source>Импорт в список из перечня номеров AniDB</source>
        <translation>Add AniDB ids (AIDs) of the memo to the list</translation>
    </message>
    <message>
        <source>по распознаванию названий</source>
        <translation>By title recognition (unavailable)</translation>
    </message>
    <message>
        <source>на месте(подExcel)</source>
        <translation>Recognise titles in place (spreadsheet)</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Button33</source>
        <comment>loads in.txt into the memo</comment>
        <translation>Load in.txt</translation>
    </message>
    <message>
        <source>Button33</source>
        <comment>cuts every memo line at its first semicolon</comment>
        <translation>Cut lines at ;</translation>
    </message>
    <message>
        <source>Стирать внесённые строки загловков</source>
        <translation>Remove the lines of added titles</translation>
    </message>
    <message>
        <source>Стирать существующие строки заголовков</source>
        <translation>Remove the lines of titles already listed</translation>
    </message>
    <message>
        <source>Режим идентификации</source>
        <translation>Identification mode</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save list</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Load list</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Export list to memo</translation>
    </message>
    <message>
        <source>auto</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>AID</source>
        <translation>AID</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Comment</translation>
    </message>
    <message>
        <source>First entry</source>
        <translation>First entry</translation>
    </message>
    <message>
        <source>Previous entry</source>
        <translation>Previous entry</translation>
    </message>
    <message>
        <source>Next entry</source>
        <translation>Next entry</translation>
    </message>
    <message>
        <source>Last entry</source>
        <translation>Last entry</translation>
    </message>
    <message>
        <source>Delete the entry</source>
        <translation>Delete the entry</translation>
    </message>
    <message>
        <source>Разделители вариантов:</source>
        <translation>Separators between alternative names:</translation>
    </message>
    <message>
        <source>Not available: &quot;на месте(подExcel)&quot; recognises the titles of the memo&apos;s lines</source>
        <translation>Not available: &quot;Recognise titles in place (spreadsheet)&quot; recognises the titles of the memo&apos;s lines</translation>
    </message>
    <message>
        <source>Loads in.txt of the current folder into the memo and empties out.txt there</source>
        <translation>Loads in.txt of the current folder into the memo and empties out.txt there</translation>
    </message>
    <message>
        <source>Cuts every memo line at its first semicolon</source>
        <translation>Cuts every memo line at its first semicolon</translation>
    </message>
</context>
<context>
    <name>zemlato::ProgressWindow</name>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>In progress...</source>
        <translation>In progress...</translation>
    </message>
</context>
<context>
    <name>zemlato::TitleBrowserTab</name>
    <message>
        <source>QuickFilter:</source>
        <translation>Quick filter:</translation>
    </message>
    <message>
        <source>Enter substring like &quot;naruto&quot; or ID like &quot;3030&quot; here</source>
        <translation>Type part of a title, like &quot;naruto&quot;, or an AID, like &quot;3030&quot;</translation>
    </message>
    <message>
        <source>SQL</source>
        <translation>Run SQL</translation>
    </message>
    <message>
        <source>Все официальные варианты названий аниме</source>
        <translation>Every official title of every anime; double-click to show the title</translation>
    </message>
    <message>
        <source>AID</source>
        <translation>AID</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>Regenerate list</source>
        <translation>List the titles of the chosen genres again</translation>
    </message>
    <message>
        <source>#</source>
        <translation>AID</translation>
    </message>
    <message>
        <source>type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>parts</source>
        <translation>Episodes</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Year</translation>
    </message>
    <message>
        <source>genres</source>
        <translation>Genres</translation>
    </message>
    <message>
        <source>Manual SQL:</source>
        <translation>Manual SQL:</translation>
    </message>
    <message>
        <source>используйте QuickFilter для быстрого поиска, двойной щелчок по строке для отображения информации</source>
        <translation>Use the quick filter to find titles as you type; double-click a row to show the title</translation>
    </message>
    <message>
        <source>Добавить!</source>
        <comment>adds the title of the title grid&apos;s row</comment>
        <translation>Add found title to my list</translation>
    </message>
    <message>
        <source>Добавить!</source>
        <comment>adds the title of the catalogue list&apos;s row</comment>
        <translation>Add catalogue title to my list</translation>
    </message>
    <message>
        <source>!</source>
        <comment>lists the titles of the chosen genres again</comment>
        <translation>Refresh list</translation>
    </message>
</context>
<context>
    <name>zemlato::TitleViewTab</name>
    <message>
        <source>Open Pic</source>
        <translation>Open picture</translation>
    </message>
    <message>
        <source>Добавить!</source>
        <translation>Add to my list</translation>
    </message>
    <message>
        <source>Short</source>
        <translation>Short</translation>
    </message>
    <message>
        <source>AniDB оценка:</source>
        <translation>AniDB rating:</translation>
    </message>
    <message>
        <source>Тип:</source>
        <translation>Type:</translation>
    </message>
    <message>
        <source>Эпизодов: </source>
        <translation>Episodes: </translation>
    </message>
    <message>
        <source>Год создания:</source>
        <translation>Year:</translation>
    </message>
    <message>
        <source>Жанры:</source>
        <translation>Genres:</translation>
    </message>
    <message>
        <source>Open page</source>
        <translation>Open page</translation>
    </message>
    <message>
        <source>Open Sorabane&apos; page</source>
        <translation>Open Sorabane page</translation>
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
        <translation>Producers:</translation>
    </message>
    <message>
        <source>AniDB AID:</source>
        <translation>AniDB AID:</translation>
    </message>
    <message>
        <source>Для поиска используйте закладку Anime Titles (двойной щелчок в таблице)</source>
        <translation>To find a title, use the &quot;Find titles&quot; tab (double-click a row there)</translation>
    </message>
</context>
<context>
    <name>zemlato::CandidateList</name>
    <message>
        <source>Line</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>AID</source>
        <translation>AID</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>Score</source>
        <translation>Score</translation>
    </message>
    <message>
        <source>Щелчок по варианту добавляет его в список</source>
        <translation>Click a candidate to add it to the list</translation>
    </message>
    <message>
        <source>Варианты нераспознанных строк:</source>
        <translation>Candidates of unresolved lines:</translation>
    </message>
</context>
<context>
    <name>zemlato::JobRunner</name>
    <message>
        <source>Stopping...</source>
        <translation>Stopping...</translation>
    </message>
</context>
</TS>
