// Reaches the engine through its public headers only.
#pragma once
#include "kestrin/KestrinPublicTypes.h"
#include "kestrin/KestrinTable.h"
#include "platform/Codepage.h"
