// Conversions between the three forms of a table's structure: the
// dataset's field and index definitions (TFieldDefs, TIndexDefs), the table
// component's definitions (TKestrinAdvFieldDefs, TKestrinForeignKeyDefs)
// and the engine's field, index and constraint definitions.  Every
// conversion replaces its output, except ConvertForeignKeyDefsToConstraintDefs,
// which appends the foreign keys to constraints made before.
#pragma once

#include <cstdint>
#include <string>

#include "db/access/KestrinComponentDefs.h"
#include "db/storage/schema/KestrinDefinitions.h"
#include "kestrin/KestrinHostDefs.h"

namespace kestrin {

// Name, declared type from the host type (30289 when it has none) and size.
void ConvertFieldDefsToKestrinFieldDefs(const TFieldDefs& fieldDefs, TKestrinFieldDefs& out);
// Name, declared type, size and required flag, both ways.
void ConvertFieldDefsToAdvFieldDefs(const TFieldDefs& fieldDefs, TKestrinAdvFieldDefs& out);
void ConvertAdvFieldDefsToFieldDefs(const TKestrinAdvFieldDefs& advFieldDefs, TFieldDefs& out);

// One engine field per component field with its type, size, autoincrement,
// default and blob settings.  Unless `temporary`, the constraints get a
// NOT NULL constraint per required field, a check per field with a minimum
// or maximum, and a primary-key or unique constraint per primary or unique
// index of `indexDefs` (AddConstraintForIndex).
void ConvertAdvFieldDefsToKestrinFieldDefs(const TKestrinAdvFieldDefs& advFieldDefs, TKestrinFieldDefs& fieldDefs,
                                           const TKestrinIndexDefs& indexDefs, bool temporary,
                                           TKestrinConstraintDefs& constraintDefs);
// Back from the engine: required from the NOT NULL constraints, and (for
// the component level) minimum and maximum from the checks.
void ConvertKestrinFieldDefsToFieldDefs(const TKestrinFieldDefs& fieldDefs, const TKestrinConstraintDefs& constraintDefs,
                                        TFieldDefs& out);
void ConvertKestrinFieldDefsToAdvFieldDefs(const TKestrinFieldDefs& fieldDefs,
                                           const TKestrinConstraintDefs& constraintDefs, TKestrinAdvFieldDefs& out);

// Fills an engine index definition: 20048 "Invalid index name '%s'" without
// a name, 20049 "Cannot find index field '%s'" without fields, 20050 for a
// field that `fieldDefs` lacks.  A column is descending when listed in
// `descFields` or with ixDescending, case-insensitive when listed in
// `caseInsFields` or with ixCaseInsensitive (names ignoring case).
void FillKestrinIndexDef(TKestrinIndexDef& def, const std::string& name, const std::string& fields,
                         const TFieldDefs& fieldDefs, const std::string& caseInsFields, const std::string& descFields,
                         TIndexOptions options);
void ConvertIndexDefToKestrinIndexDef(const TIndexDef& indexDef, const TFieldDefs& fieldDefs, TKestrinIndexDef& out);
void ConvertIndexDefsToKestrinIndexDefs(const TIndexDefs& indexDefs, const TFieldDefs& fieldDefs,
                                        TKestrinIndexDefs& out);
// Fields, descending and case-insensitive fields as ";"-joined names;
// ixPrimary and ixUnique from the flags.
void ConvertKestrinIndexDefsToIndexDefs(const TKestrinIndexDefs& indexDefs, TIndexDefs& out);

// Foreign keys: the referenced table is the constraint's first name; the
// columns are the key's fields.
void ConvertForeignKeyDefsToConstraintDefs(const TKestrinForeignKeyDefs& foreignKeyDefs,
                                           TKestrinConstraintDefs& constraintDefs);
void ConvertConstraintDefsToForeignKeyDefs(const TKestrinConstraintDefs& constraintDefs,
                                           TKestrinForeignKeyDefs& out);

// Position of the field named `name` (ignoring case), or -1.
int32_t FindFieldInFieldDefs(const TFieldDefs& fieldDefs, const std::string& name);

}  // namespace kestrin
