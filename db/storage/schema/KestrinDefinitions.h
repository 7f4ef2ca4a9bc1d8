// The engine's definitions of a table: fields, indexes, constraints and
// (database-wide) sequences.  Each is a named object with an object id; each
// kind has an owning list with deep copy, lookup by name (ignoring case) or
// by object id, and a binary stream form that the table file stores.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "db/storage/compression/KestrinCompression.h"
#include "db/storage/streams/KestrinBlobStream.h"
#include "db/values/KestrinTypes.h"

namespace kestrin {

class TKestrinVariant;

// ---------------------------------------------------------------------------
// Definitions

// Base of every definition: a name of up to 255 characters and the object id
// the database assigned (-1 until then).
class TKestrinMetaObjectDef {
 public:
  TKestrinMetaObjectDef() = default;
  TKestrinMetaObjectDef(const TKestrinMetaObjectDef&) = delete;
  TKestrinMetaObjectDef& operator=(const TKestrinMetaObjectDef&) = delete;
  virtual ~TKestrinMetaObjectDef() = default;

  // Copies every property of `source` that this kind has.
  virtual void Assign(const TKestrinMetaObjectDef& source);
  // Reads / writes the stream form (name length byte, name, object id).
  // Names longer than 255 characters are written cut to 255.
  virtual void LoadFromStream(TKestrinStream& stream);
  virtual void SaveToStream(TKestrinStream& stream) const;
  // A new definition of the same kind holding a copy of this one.
  virtual std::unique_ptr<TKestrinMetaObjectDef> Clone() const = 0;

  std::string Name;
  int32_t ObjectID = -1;
};

// A field of a table.
class TKestrinFieldDef : public TKestrinMetaObjectDef {
 public:
  TKestrinFieldDef();
  ~TKestrinFieldDef() override;

  void Assign(const TKestrinMetaObjectDef& source) override;
  // Recomputes the sizes; a stored size the type cannot hold fails with
  // 10905 "Invalid field size = %d", an unknown type with 30050.
  void LoadFromStream(TKestrinStream& stream) override;
  void SaveToStream(TKestrinStream& stream) const override;
  std::unique_ptr<TKestrinMetaObjectDef> Clone() const override;

  // Sets the declared type and size and derives the storage type; fails
  // with 30007 "Unsuported data type '%s'" when there is none.  Recomputes
  // the sizes.
  void SetFieldDefDataType(TKestrinAdvancedFieldType advancedType, int32_t size);
  // Sets the storage type and size and derives the declared type; fails
  // with 30008 when there is none.  Recomputes the sizes.
  void SetFieldDefDataType(TKestrinBaseFieldType baseType, int32_t size);
  // DataSize and MemoryDataSize from the types and Size.
  void RecalcInternalSizes();

  // True for blob fields and variable-length strings (stored as references).
  bool IsStoredByReference() const;

  TKestrinBaseFieldType BaseFieldType = bftUnknown;
  TKestrinAdvancedFieldType AdvancedFieldType = aftUnknown;
  // Declared size (characters of a string, bytes of a byte string).
  int32_t Size = 0;
  // Bytes of the value in a stored record (6 for references).
  int32_t DataSize = 0;
  // Bytes of the value in a record buffer.
  int32_t MemoryDataSize = 0;
  // Positions in a stored record and in a record buffer (RecalcFieldOffsets).
  int32_t Offset = 0;
  int32_t MemoryOffset = 0;
  // The table field a visible field shows.
  int32_t FieldNo = 0;
  int32_t SequenceID = -1;
  // Never absent; holds a null value when the field has no default.
  std::unique_ptr<TKestrinVariant> DefaultValue;
  TKestrinCompressionAlgorithm BLOBCompressionAlgorithm = acaNone;
  uint8_t BLOBCompressionMode = 0;
  int32_t BLOBBlockSize = DefaultBLOBBlockSize;
  // Autoincrement settings (MinValue 0 and MaxValue INT64_MAX mean none).
  int64_t Increment = 1;
  int64_t InitialValue = 0;
  int64_t MinValue = 0;
  int64_t MaxValue = INT64_MAX;
  bool Cycled = false;
};

// One column of an index.
class TKestrinIndexColumn {
 public:
  void Assign(const TKestrinIndexColumn& source);
  void LoadFromStream(TKestrinStream& stream);
  void SaveToStream(TKestrinStream& stream) const;

  std::string Name;
  bool Descending = false;
  bool CaseInsensitive = false;
};

enum TKestrinIndexType : uint8_t { itBTree = 0 };

// An index of a table.
class TKestrinIndexDef : public TKestrinMetaObjectDef {
 public:
  void Assign(const TKestrinMetaObjectDef& source) override;
  // Loading sets Temporary to false.
  void LoadFromStream(TKestrinStream& stream) override;
  void SaveToStream(TKestrinStream& stream) const override;
  std::unique_ptr<TKestrinMetaObjectDef> Clone() const override;

  int32_t GetColumnCount() const { return static_cast<int32_t>(columns_.size()); }
  // Adds default columns at the end or frees columns from the end.
  void SetColumnCount(int32_t count);
  // The column at `index` (0-based); std::out_of_range when there is none.
  TKestrinIndexColumn* GetIndexColumn(int32_t index) const;
  // Position of the column named `name` (ignoring case), or -1.
  int32_t FindField(std::string_view name) const;
  // Sets the columns from three lists of equal length: names, sort words
  // ("DESC" makes a column descending) and case words ("NO_CASE" makes it
  // case-insensitive).  Fails with 10278 / 10279 "Error - different lists
  // length. L1 = %d, L2 = %d" when the lengths differ.
  void AssignByNames(const std::vector<std::string>& names, const std::vector<std::string>& sortWords,
                     const std::vector<std::string>& caseWords);

  TKestrinIndexType IndexType = itBTree;
  bool Unique = false;
  bool Primary = false;
  // Root page of the B-tree; -1 for an empty index.
  int32_t RootPageNo = -1;
  // Temporary indexes are never saved.
  bool Temporary = false;

 private:
  std::vector<std::unique_ptr<TKestrinIndexColumn>> columns_;
};

enum TKestrinConstraintType : uint8_t {
  ctPK = 0,
  ctFK = 1,
  ctUnique = 2,
  ctNotNull = 3,
  ctCheck = 4,
  ctFKAction = 5,
};

enum TKestrinConstraintForeignKeyAction : uint8_t {
  cfkaDefault = 0,
  cfkaCascade = 1,
  cfkaSetNull = 2,
  cfkaSetDefault = 3,
  cfkaNoAction = 4,
};

enum TKestrinConstraintForeignKeyMatchType : uint8_t {
  cfkmtDefault = 0,
  cfkmtFull = 1,
  cfkmtPartial = 2,
};

// A name of another object (field, index, table, key) with its object id.
struct TKestrinObjectName {
  std::string Name;
  int32_t ObjectID = -1;

  bool operator==(const TKestrinObjectName&) const = default;
};

// Base of the constraint kinds.  A kind uses up to three further names:
// FirstName, SecondName and ThirdName (what each means is said per kind).
class TKestrinConstraintDef : public TKestrinMetaObjectDef {
 public:
  explicit TKestrinConstraintDef(TKestrinConstraintType type) : ConstraintType(type) {}

  // Copies the base part and the three names.
  void Assign(const TKestrinMetaObjectDef& source) override;

  const TKestrinConstraintType ConstraintType;
  TKestrinObjectName FirstName;
  TKestrinObjectName SecondName;
  TKestrinObjectName ThirdName;
};

// ctNotNull: ThirdName is the field that must not be null.  In the stream
// form each name's length + 1 is one byte, so names are written cut to 254
// characters (the check follows the field by object id, not by name).
class TKestrinConstraintDefNotNull : public TKestrinConstraintDef {
 public:
  TKestrinConstraintDefNotNull() : TKestrinConstraintDef(ctNotNull) {}

  void LoadFromStream(TKestrinStream& stream) override;
  void SaveToStream(TKestrinStream& stream) const override;
  std::unique_ptr<TKestrinMetaObjectDef> Clone() const override;

 protected:
  explicit TKestrinConstraintDefNotNull(TKestrinConstraintType type) : TKestrinConstraintDef(type) {}
};

// ctCheck: ThirdName is the checked field; MinValue / MaxValue are the
// bounds (never absent; a null value means no bound).
class TKestrinConstraintDefCheck : public TKestrinConstraintDefNotNull {
 public:
  TKestrinConstraintDefCheck();
  ~TKestrinConstraintDefCheck() override;

  void Assign(const TKestrinMetaObjectDef& source) override;
  void LoadFromStream(TKestrinStream& stream) override;
  void SaveToStream(TKestrinStream& stream) const override;
  std::unique_ptr<TKestrinMetaObjectDef> Clone() const override;

  std::unique_ptr<TKestrinVariant> MinValue;
  std::unique_ptr<TKestrinVariant> MaxValue;
};

// ctUnique: ThirdName is the index that enforces it; Columns its columns.
class TKestrinConstraintDefUnique : public TKestrinConstraintDef {
 public:
  TKestrinConstraintDefUnique() : TKestrinConstraintDef(ctUnique) {}

  void Assign(const TKestrinMetaObjectDef& source) override;
  void LoadFromStream(TKestrinStream& stream) override;
  void SaveToStream(TKestrinStream& stream) const override;
  std::unique_ptr<TKestrinMetaObjectDef> Clone() const override;

  std::vector<TKestrinObjectName> Columns;

 protected:
  explicit TKestrinConstraintDefUnique(TKestrinConstraintType type) : TKestrinConstraintDef(type) {}
};

// ctPK: a unique constraint that is the primary key.
class TKestrinConstraintDefPrimary : public TKestrinConstraintDefUnique {
 public:
  TKestrinConstraintDefPrimary() : TKestrinConstraintDefUnique(ctPK) {}

  std::unique_ptr<TKestrinMetaObjectDef> Clone() const override;
};

// ctFKAction: FirstName is the referenced table, SecondName the referenced
// key; the actions, match type and the referencing columns.
class TKestrinConstraintDefForeignKeyAction : public TKestrinConstraintDef {
 public:
  TKestrinConstraintDefForeignKeyAction() : TKestrinConstraintDef(ctFKAction) {}

  void Assign(const TKestrinMetaObjectDef& source) override;
  void LoadFromStream(TKestrinStream& stream) override;
  void SaveToStream(TKestrinStream& stream) const override;
  std::unique_ptr<TKestrinMetaObjectDef> Clone() const override;

  TKestrinConstraintForeignKeyAction DeleteAction = cfkaDefault;
  TKestrinConstraintForeignKeyAction UpdateAction = cfkaDefault;
  TKestrinConstraintForeignKeyMatchType MatchType = cfkmtDefault;
  std::vector<TKestrinObjectName> Columns;

 protected:
  explicit TKestrinConstraintDefForeignKeyAction(TKestrinConstraintType type) : TKestrinConstraintDef(type) {}
};

// ctFK: the foreign key itself.
class TKestrinConstraintDefForeignKey : public TKestrinConstraintDefForeignKeyAction {
 public:
  TKestrinConstraintDefForeignKey() : TKestrinConstraintDefForeignKeyAction(ctFK) {}

  std::unique_ptr<TKestrinMetaObjectDef> Clone() const override;
};

// A new, empty constraint definition of `type`; fails with 30316 "Unknown
// Constraint Type: '%d'" outside 0-5.
std::unique_ptr<TKestrinConstraintDef> CreateConstraintDef(int32_t type);

// A sequence (the counter behind an autoincrement field).
class TKestrinSequenceDef : public TKestrinMetaObjectDef {
 public:
  void Assign(const TKestrinMetaObjectDef& source) override;
  void LoadFromStream(TKestrinStream& stream) override;
  void SaveToStream(TKestrinStream& stream) const override;
  std::unique_ptr<TKestrinMetaObjectDef> Clone() const override;

  // Advances CurrentValue by Increment and returns it.  Above MaxValue it
  // wraps to InitialValue when Cycled, else fails with 30009 "Sequence '%s'
  // overflow" (and CurrentValue stays as it was).
  virtual int64_t GetNextVal();

  uint8_t DataType = bftUnsignedInt32;
  int64_t InitialValue = 0;
  int64_t MaxValue = 4294967295LL;
  int64_t CurrentValue = 0;
  int64_t Increment = 1;
  bool Cycled = true;
};

// ---------------------------------------------------------------------------
// Lists

// An owning, ordered list of definitions.  Indexes are 0-based; a bad index
// raises std::out_of_range.
class TKestrinMetaObjectDefs {
 public:
  TKestrinMetaObjectDefs() = default;
  TKestrinMetaObjectDefs(const TKestrinMetaObjectDefs&) = delete;
  TKestrinMetaObjectDefs& operator=(const TKestrinMetaObjectDefs&) = delete;
  virtual ~TKestrinMetaObjectDefs() = default;

  virtual int32_t GetCount() const;
  // Appends `def` (of this list's kind) and returns its position.
  virtual int32_t Add(std::unique_ptr<TKestrinMetaObjectDef> def);
  // Creates a definition of this list's kind and appends it.  The base fails
  // with 30339 "The method '%s' not overrided in class '%s'".
  virtual TKestrinMetaObjectDef* InternalAddCreated();
  // Stream form: count (32-bit), then each definition.  Loading replaces the
  // content.
  virtual void LoadFromStream(TKestrinStream& stream);
  virtual void SaveToStream(TKestrinStream& stream) const;
  // Clears the list and copies every definition of `source` in order.  A
  // second definition with a name equal (ignoring case) to one already
  // copied fails with 10424 "Duplicate field name %s", leaving the copies
  // made so far.  Empty names are not compared.
  virtual void Assign(const TKestrinMetaObjectDefs& source);
  virtual void Delete(int32_t index);
  virtual void Insert(int32_t index, std::unique_ptr<TKestrinMetaObjectDef> def);
  // Moves the definition at `currentIndex` to `newIndex`.
  virtual void Move(int32_t currentIndex, int32_t newIndex);
  virtual void Clear();

  // Inline: every field access of a cursor looks its definition up.
  TKestrinMetaObjectDef* GetDef(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= defs_.size()) CheckIndex(index, false);
    return defs_[static_cast<size_t>(index)].get();
  }
  // Replaces (and frees) the definition at `index`.
  void SetDef(int32_t index, std::unique_ptr<TKestrinMetaObjectDef> def);
  // Lookups: position (or -1) / definition (or null).  Names ignore case.
  int32_t GetDefNumberByName(std::string_view name) const;
  TKestrinMetaObjectDef* GetDefByName(std::string_view name) const;
  int32_t GetDefNumberByObjectId(int32_t objectId) const;
  TKestrinMetaObjectDef* GetDefByObjectId(int32_t objectId) const;

 protected:
  // True when `def` is of the kind this list keeps (all kinds in the base).
  virtual bool IsOwnKind(const TKestrinMetaObjectDef& def) const { return true; }
  // Writes / reads one element of the stream form (the definition itself in
  // the base).
  virtual void SaveItem(const TKestrinMetaObjectDef& def, TKestrinStream& stream) const;
  virtual void LoadItem(TKestrinStream& stream);
  // Whether SaveToStream writes `def` (all in the base).
  virtual bool IsSaved(const TKestrinMetaObjectDef& def) const { return true; }
  // Class name used in messages.
  virtual const char* ClassName() const { return "TKestrinMetaObjectDefs"; }

  void CheckIndex(int32_t index, bool allowEnd) const;

  std::vector<std::unique_ptr<TKestrinMetaObjectDef>> defs_;
};

class TKestrinFieldDefs : public TKestrinMetaObjectDefs {
 public:
  TKestrinFieldDef* InternalAddCreated() override;
  TKestrinFieldDef* GetFieldDef(int32_t index) const { return static_cast<TKestrinFieldDef*>(GetDef(index)); }
  TKestrinFieldDef* GetFieldDefByName(std::string_view name) const {
    return static_cast<TKestrinFieldDef*>(GetDefByName(name));
  }

  // Lays the fields out in list order after the null flags (one bit per
  // field): Offset advances by DataSize, MemoryOffset by MemoryDataSize.
  // Recomputes the three flags below.  ERangeError when a record would not
  // fit 32-bit offsets.
  void RecalcFieldOffsets();
  // Null-flag bytes plus every field's MemoryDataSize.
  int32_t GetMemoryRecordBufferSize() const;

  // Set by RecalcFieldOffsets.
  bool HasBLOBOrVarcharFields = false;
  bool HasAutoincFields = false;
  bool HasDefaultValues = false;

 protected:
  bool IsOwnKind(const TKestrinMetaObjectDef& def) const override;
  const char* ClassName() const override { return "TKestrinFieldDefs"; }
};

class TKestrinIndexDefs : public TKestrinMetaObjectDefs {
 public:
  TKestrinIndexDef* InternalAddCreated() override;
  TKestrinIndexDef* GetIndexDef(int32_t index) const { return static_cast<TKestrinIndexDef*>(GetDef(index)); }
  virtual void SetIndexDef(int32_t index, std::unique_ptr<TKestrinIndexDef> def);
  TKestrinIndexDef* GetIndexDefByName(std::string_view name) const {
    return static_cast<TKestrinIndexDef*>(GetDefByName(name));
  }
  // The first index with Primary set, or null.
  TKestrinIndexDef* FindPrimaryIndex() const;
  bool IsIndexExists(std::string_view name) const { return GetDefNumberByName(name) >= 0; }
  // Object id of the first index (in list order) with at least as many
  // columns as `names` whose leading columns have those names (ignoring
  // case) and fitting flags: sort word "ASC" wants an ascending column,
  // "DESC" a descending one; case word "CASE" a case-sensitive column,
  // "NO_CASE" a case-insensitive one; other words accept both.  -1 when
  // none.  Fails with 10276 / 10277 "Error - different lists length. L1 =
  // %d, L2 = %d" when the lists differ in length.
  int32_t FindIndex(const std::vector<std::string>& names, const std::vector<std::string>& sortWords,
                    const std::vector<std::string>& caseWords) const;

 protected:
  bool IsOwnKind(const TKestrinMetaObjectDef& def) const override;
  // Temporary indexes are left out of the stream form.
  bool IsSaved(const TKestrinMetaObjectDef& def) const override;
  const char* ClassName() const override { return "TKestrinIndexDefs"; }
};

class TKestrinConstraintDefs : public TKestrinMetaObjectDefs {
 public:
  TKestrinConstraintDef* GetConstraintDef(int32_t index) const {
    return static_cast<TKestrinConstraintDef*>(GetDef(index));
  }
  TKestrinConstraintDefPrimary* AddPK();
  TKestrinConstraintDefForeignKey* AddFK();
  TKestrinConstraintDefUnique* AddUnique();
  TKestrinConstraintDefNotNull* AddNotNull();
  TKestrinConstraintDefCheck* AddCheck();
  TKestrinConstraintDefForeignKeyAction* AddFKAction();

  // True when a ctFKAction constraint has an update (resp. delete) action
  // other than cfkaNoAction.
  bool GetForeignKeysActionsUpdateExists() const;
  bool GetForeignKeysActionsDeleteExists() const;
  // True when the list holds a ctFK (resp. ctFKAction) definition.
  bool HasForeignKeys() const { return HasKind(ctFK); }
  bool HasForeignKeyActions() const { return HasKind(ctFKAction); }
  bool HasKind(TKestrinConstraintType type) const;

 protected:
  bool IsOwnKind(const TKestrinMetaObjectDef& def) const override;
  // Each element is the constraint type (byte) and the constraint.
  void SaveItem(const TKestrinMetaObjectDef& def, TKestrinStream& stream) const override;
  void LoadItem(TKestrinStream& stream) override;
  const char* ClassName() const override { return "TKestrinConstraintDefs"; }
};

// A primary index gives a primary-key constraint, else a unique index a
// unique constraint, named like the index, whose third name is the index
// (with its object id) and whose columns are the index's; other indexes
// give none.  Returns the new constraint, or null.
TKestrinConstraintDefUnique* AddConstraintForIndex(const TKestrinIndexDef& indexDef,
                                                   TKestrinConstraintDefs& constraintDefs);

class TKestrinSequenceDefs : public TKestrinMetaObjectDefs {
 public:
  TKestrinSequenceDef* InternalAddCreated() override;
  TKestrinSequenceDef* GetSequenceDef(int32_t index) const {
    return static_cast<TKestrinSequenceDef*>(GetDef(index));
  }
  TKestrinSequenceDef* GetSequenceDefByName(std::string_view name) const {
    return static_cast<TKestrinSequenceDef*>(GetDefByName(name));
  }

 protected:
  bool IsOwnKind(const TKestrinMetaObjectDef& def) const override;
  const char* ClassName() const override { return "TKestrinSequenceDefs"; }
};

}  // namespace kestrin
