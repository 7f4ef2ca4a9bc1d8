// Reading and writing AnimeInfo records through a dataset's fields by name,
// so that the catalogue's operations deal in AnimeInfoRow values.
#pragma once

#include "app/AnimeInfoRow.h"
#include "kestrin/KestrinDataSetBase.h"

namespace zemlato {

// The current record of `dataSet` (AnimeInfo, or a query with its columns)
// as a row; null fields read as 0 or empty.
AnimeInfoRow ReadInfoRow(const kestrin::TKestrinDataSetBase& dataSet);

// Sets every field of the record `dataSet` is inserting or editing from
// `row`; empty texts are stored as null, as the engine keeps them.
void WriteInfoRow(kestrin::TKestrinDataSetBase& dataSet, const AnimeInfoRow& row);

}  // namespace zemlato
