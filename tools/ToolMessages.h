// The command-line tools' words for what the core and the tools say: each
// MessageId has its English text here (the tools print English, except
// where their output has always carried the catalogue's Russian).
#pragma once

#include <string>

#include "app/Messages.h"

namespace zemlato {

// `message` in the tools' words, its values put in place (FilledIn).
std::string ToolText(const Message& message);

}  // namespace zemlato
