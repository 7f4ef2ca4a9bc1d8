// The texts the catalogue itself makes (progress texts, notes, messages,
// report lines) shown in the window's language: the fixed phrases in them
// are replaced by their translations wherever they occur, so a phrase
// followed by a number or a file name is translated too.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace zemlato {

// A catalogue text (Windows-1251) in the window's language.
QString ShownText(std::string_view catalogueText);
// A wide catalogue text in the window's language.
QString ShownText(const std::u16string& text);
// A text already in Unicode in the window's language.
QString TranslatedPhrases(QString text);

}  // namespace zemlato
