// The catalogue's phrases and their translation.
#include "window/CatalogueTexts.h"

#include <QCoreApplication>
#include <algorithm>
#include <iterator>

#include "window/WorkbenchReport.h"

namespace zemlato {
namespace {

// Every fixed phrase of the catalogue that reaches the window; the
// translation tools collect them from here.
constexpr const char* kContext = "CatalogueTexts";
// QT_TRANSLATE_NOOP only marks each text for the translation tools and leaves it as it is; the
// same list is what TranslatedPhrases looks for in a text.
const char* const kPhrases[] = {
    QT_TRANSLATE_NOOP("CatalogueTexts", "Сохранение таблиц..."),
    QT_TRANSLATE_NOOP("CatalogueTexts", "Создание списка наименований..."),
    QT_TRANSLATE_NOOP("CatalogueTexts", "Обработка..."),
    QT_TRANSLATE_NOOP("CatalogueTexts", "Запрос списка Sorabane..."),
    QT_TRANSLATE_NOOP("CatalogueTexts", "Импорт списка наименований AniDB..."),
    QT_TRANSLATE_NOOP("CatalogueTexts", "Импорт страниц..."),
    QT_TRANSLATE_NOOP("CatalogueTexts", "Connecting to AnimeNfo ...."),
    QT_TRANSLATE_NOOP("CatalogueTexts", "Connecting to database ...."),
    QT_TRANSLATE_NOOP("CatalogueTexts", "<-- можно скачать из UA-IX!"),
    QT_TRANSLATE_NOOP("CatalogueTexts", " заголовков доступно для скачивания, на "),
    QT_TRANSLATE_NOOP("CatalogueTexts", "AniDB оценка:"),
    QT_TRANSLATE_NOOP("CatalogueTexts", "This folder not contain *.htm* files"),
    QT_TRANSLATE_NOOP("CatalogueTexts", "Can not process "),
};

}  // namespace

QString TranslatedPhrases(QString text) {
  // Longer phrases first, so that one inside another is not cut apart.
  std::vector<const char*> phrases(std::begin(kPhrases), std::end(kPhrases));
  // Sorted by length in UTF-16 units, longest first, on each call.
  std::sort(phrases.begin(), phrases.end(),
            [](const char* a, const char* b) { return QString::fromUtf8(a).size() > QString::fromUtf8(b).size(); });
  for (const char* phrase : phrases) {
    const QString source = QString::fromUtf8(phrase);
    // A phrase absent from the text costs no translation lookup.
    if (!text.contains(source)) continue;
    const QString translated = QCoreApplication::translate(kContext, phrase);
    // Every occurrence is replaced. When no translation is loaded, translate returns the source
    // and the text is left as it was.
    if (translated != source) text.replace(source, translated);
  }
  return text;
}

// Catalogue text is first turned into Unicode by FromCatalogueText, then its phrases are
// translated.
QString ShownText(std::string_view catalogueText) { return TranslatedPhrases(FromCatalogueText(catalogueText)); }

// Wide catalogue text is taken as UTF-16 and translated the same way.
QString ShownText(const std::u16string& text) { return TranslatedPhrases(QString::fromStdU16String(text)); }

}  // namespace zemlato
