// The window's words for what the core says: each MessageId has its text
// here, written through the translation tools, so it shows in the window's
// language; the values are put into the text's placeholders.
#pragma once

#include <QString>

#include "app/Messages.h"

namespace zemlato {

// `message` in the window's language, its values (UTF-8) put in place of
// "%1", "%2"... (FilledIn).
QString MessageText(const Message& message);

}  // namespace zemlato
