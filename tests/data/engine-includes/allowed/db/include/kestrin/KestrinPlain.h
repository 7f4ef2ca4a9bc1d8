// A public header over other public headers and the engine's values.
#pragma once
#include "db/values/KestrinVariant.h"
#include "kestrin/KestrinField.h"
