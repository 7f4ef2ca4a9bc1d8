// The window's language: English or the original Russian texts, chosen by
// "--lang en|ru" or else by the system locale (Russian for a Russian
// locale, English for any other), and the translation that makes it.
#pragma once

#include <QLocale>
#include <QStringList>
#include <QTranslator>
#include <memory>
#include <optional>

namespace zemlato {

enum class Language { kEnglish, kRussian };

// Takes every "--lang X" and "--lang=X" out of `arguments` and returns the
// last one's language; nothing when there is none.  Throws AppError
// kUnknownLanguage for a value other than "en" or "ru", or a "--lang"
// without a value.
std::optional<Language> TakeLanguageOption(QStringList& arguments);

// The language of `locale`: Russian for Russian, else English.
Language LanguageOf(const QLocale& locale);

// The window's texts in `language` while it lives: installs the program's
// translation (and Qt's own, for the standard dialog buttons) into the
// application, and removes them when destroyed.  Russian needs no
// translation of the program's texts, which are written in it.
class Translation {
 public:
  explicit Translation(Language language);
  ~Translation();
  Translation(const Translation&) = delete;
  Translation& operator=(const Translation&) = delete;

 private:
  std::unique_ptr<QTranslator> program_;
  std::unique_ptr<QTranslator> toolkit_;
};

}  // namespace zemlato
