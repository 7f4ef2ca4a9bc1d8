// What callers of the access layer need beyond its components: the engine's
// one exception type with its native error code, the field and value types
// the components hand out, and the binary-to-text conversions for showing
// blob values.  The catalogue, the tools and the window include this header
// (and the other headers of this folder) rather than the lower layers'.
#pragma once

#include "db/values/KestrinBinaryText.h"
#include "db/values/KestrinException.h"
#include "db/values/KestrinTypes.h"
#include "db/values/KestrinVariant.h"
