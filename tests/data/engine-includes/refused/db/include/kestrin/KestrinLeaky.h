// A public header that pulls in the SQL layer.
#pragma once
#include "db/sql/KestrinSQLParams.h"
#include "db/values/KestrinVariant.h"
