// Names a public header by its folder instead of as "kestrin/...".
#pragma once
#  include "db/include/kestrin/KestrinGridView.h"
