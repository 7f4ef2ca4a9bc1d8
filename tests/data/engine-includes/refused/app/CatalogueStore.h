// Reaches past the engine's public headers into its access layer.
#pragma once
#include "db/access/KestrinDatabase.h"
#include "kestrin/KestrinTable.h"
