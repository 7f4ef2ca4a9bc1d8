// Choosing and installing the window's language.
#include "window/Translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>

#include "app/Messages.h"

namespace zemlato {
namespace {

// Where the build puts the compiled translations among the resources.
constexpr const char* kTranslationFolder = ":/i18n";

// Only the exact lowercase codes are accepted. Any other value, for example "EN", throws
// kUnknownLanguage carrying that value.
Language ParseLanguage(const QString& value) {
  if (value == "en") return Language::kEnglish;
  if (value == "ru") return Language::kRussian;
  throw AppError(MessageId::kUnknownLanguage, {value.toStdString()});
}

// Installs `translator` when `file` loads into it; else drops it.
std::unique_ptr<QTranslator> Installed(std::unique_ptr<QTranslator> translator, bool loaded) {
  // Returns null when the file did not load or Qt refused the translator. The translator is then
  // destroyed, and the destructor skips it.
  if (!loaded || !QCoreApplication::installTranslator(translator.get())) return nullptr;
  return translator;
}

}  // namespace

std::optional<Language> TakeLanguageOption(QStringList& arguments) {
  std::optional<Language> language;
  // The index advances only when nothing was removed, because a removal shifts the next argument
  // into position i. For example, with "--lang", "en", "x", both entries are removed and i stays 0
  // on "x".
  for (qsizetype i = 0; i < arguments.size();) {
    const QString& argument = arguments[i];
    if (argument == "--lang") {
      if (i + 1 >= arguments.size()) throw AppError(MessageId::kUnknownLanguage, {""});
      // A later option overwrites an earlier one, so the last one wins.
      language = ParseLanguage(arguments[i + 1]);
      arguments.remove(i, 2);
    } else if (argument.startsWith("--lang=")) {
      // mid(7) skips the seven characters of "--lang=". A bare "--lang=" therefore yields an empty
      // value, which throws.
      language = ParseLanguage(argument.mid(7));
      arguments.remove(i);
    } else {
      ++i;
    }
  }
  return language;
}

Language LanguageOf(const QLocale& locale) {
  return locale.language() == QLocale::Russian ? Language::kRussian : Language::kEnglish;
}

Translation::Translation(Language language) {
  const QString code = language == Language::kEnglish ? "en" : "ru";
  auto program = std::make_unique<QTranslator>();
  // Without the file, program_ stays null and the program's texts stay as they are written.
  const bool loaded = program->load("zemlato_" + code, kTranslationFolder);
  program_ = Installed(std::move(program), loaded);
  auto toolkit = std::make_unique<QTranslator>();
  const bool toolkitLoaded = toolkit->load("qtbase_" + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
  toolkit_ = Installed(std::move(toolkit), toolkitLoaded);
}

Translation::~Translation() {
  // The body runs before the members are destroyed, so each translator is removed from the
  // application before its unique_ptr deletes it.
  for (QTranslator* translator : {program_.get(), toolkit_.get()})
    if (translator) QCoreApplication::removeTranslator(translator);
}

}  // namespace zemlato
