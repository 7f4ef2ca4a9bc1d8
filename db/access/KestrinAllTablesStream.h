// The all-tables stream: every table of a database, one after the other.
// Layout: the table count (signed 32-bit, little-endian), then each table
// in the table file's stream form.  Loading gives each table the name
// stored in the stream, replacing a table of that name.
#pragma once

#include <cstdint>

#include "db/storage/compression/KestrinCompression.h"

namespace kestrin {

class TKestrinDatabaseData;
class TKestrinStream;

// Writes the count (11339 when short) and every table in list order, under
// the database's lock.  Table-level errors are the table file's (10153
// while a cursor has a table open).
void SaveAllTablesToStream(TKestrinDatabaseData& database, TKestrinStream& stream,
                           TKestrinCompressionAlgorithm algorithm, uint8_t level, int32_t blockSize);
// Reads the count (11342 when short or negative) and that many tables.
// Each loaded table replaces the table of its name; one that a cursor has
// open is not replaced (10152) and the load stops there.  A table that
// fails to load is dropped and its error passed on; the tables loaded
// before it stay.
void LoadAllTablesFromStream(TKestrinDatabaseData& database, TKestrinStream& stream);

}  // namespace kestrin
