// The engine's error codes, one named constant per code.  Every raise of
// EKestrinException, and every place that passes a code on or compares one,
// uses these names; the numbers are what callers and the message suffix
// " - Native error: N" see, so they never change.  Grouped by the layer that
// raises them first (values, storage, sql, access); the comment beside each
// is the message text raised with it, or what the message reports where
// the comment is not quoted (empty where the text is made by the stream
// helper that receives the code).
#pragma once

#include <cstdint>

namespace kestrin::codes {
// Values: field types, variants, memory
inline constexpr int32_t kCannotWriteVariantType = 10179;
inline constexpr int32_t kCannotWriteVariantNullFlag = 10180;
inline constexpr int32_t kCannotWriteVariantDataSize = 10181;
inline constexpr int32_t kCannotWriteVariantData = 10182;
inline constexpr int32_t kInvalidVariantTypeInStream = 10183;  // "Invalid data type %d in stream"
inline constexpr int32_t kCannotReadVariantNullFlag = 10184;
inline constexpr int32_t kInvalidVariantSizeInStream = 10185;  // "Invalid data size %d in stream"
inline constexpr int32_t kCannotReadVariantData = 10186;  // "Cannot read from stream. Block size = %d, Bytes Read = %d"
inline constexpr int32_t kBufferSizeExceeded = 20056;  // "Buffer size exceeded"
inline constexpr int32_t kInvalidPointerInRelease = 30001;  // "Invalid pointer"
inline constexpr int32_t kInvalidPointerInReallocBlock = 30002;  // "Invalid pointer"
inline constexpr int32_t kMemoryLimitExceededLimitBytes = 30004;  // "Memory limit exceeded (Limit = %d bytes)"
inline constexpr int32_t kInvalidPointerInGetMemoryBufferSize = 30005;  // "Invalid pointer"
inline constexpr int32_t kReallocMemFailed = 30014;  // "ReallocMem error: %s"
inline constexpr int32_t kGetMemFailed = 30015;  // "GetMem error: %s"
inline constexpr int32_t kValueNullInGetDataValue = 30016;  // "Value is Null"
inline constexpr int32_t kCannotCompareIncompatibleDataTypes = 30044;  // "Cannot compare Incompatible DataTypes: '%s' and '%s'"
inline constexpr int32_t kUnknownDataTypeInCompareSameType = 30047;  // "Unknown DataType: '%s'"
inline constexpr int32_t kUnknownDataTypeInGetDataSizeInMemory = 30050;  // "Unknown DataType: '%s'"
inline constexpr int32_t kCannotCopyDataIntoNew = 30054;  // "Cannot copy data into new memory"
inline constexpr int32_t kCannotInvertValueNotNumeric = 30123;  // "Cannot invert value with not numeric type '%s'"
inline constexpr int32_t kNotNumericArgumentOfAdd = 30124;  // "Not numeric argument in numeric operator '%s'"
inline constexpr int32_t kNotNumericArgumentOfSubtract = 30125;  // "Not numeric argument in numeric operator '%s'"
inline constexpr int32_t kNotNumericArgumentOfMultiply = 30126;  // "Not numeric argument in numeric operator '%s'"
inline constexpr int32_t kNotNumericArgumentOfDivide = 30127;  // "Not numeric argument in numeric operator '%s'"
inline constexpr int32_t kDivisionError = 30128;  // "Division error: %s"
inline constexpr int32_t kAmPmWordExpected = 30129;  // "AM/PM word expected, but '%s' found"
inline constexpr int32_t kMemoryOverrunDetected = 30137;  // "Memory overrun detected"
inline constexpr int32_t kConversionFailed = 30139;  // "%s"
inline constexpr int32_t kValueNullInCompareValueBuffers = 30140;  // "Value is Null"
inline constexpr int32_t kValueOutOfRange = 30143;  // "%s"
inline constexpr int32_t kCannotAlocate0Bytes = 30286;  // "Cannot alocate 0 bytes"
inline constexpr int32_t kUnknownDataTypeInFieldTypeToKestrinAdvFieldType = 30289;  // "Unknown DataType: '%s'"
inline constexpr int32_t kForeignFailure = 30404;  // "%s"

// Storage: table data, B-trees, pages, streams, table files
inline constexpr int32_t kInvalidFieldNumberFieldNoInInsertValues = 10000;  // "Invalid field number - FieldNo = %d, FieldCount = %d"
inline constexpr int32_t kNilPointerOccuredInGetFieldValue = 10003;  // "Nil pointer occured"
inline constexpr int32_t kInvalidFieldNumberFieldNoInSetFieldData = 10004;  // "Invalid field number - FieldNo = %d, FieldCount = %d"
inline constexpr int32_t kMemInsertWithoutRecordStore = 10010;  // "Nil pointer occured"
inline constexpr int32_t kInvalidRecordSize0InTKestrinMemoryRecordManager = 10011;  // "Invalid record size = 0"
inline constexpr int32_t kNilPointerOccuredInDeleteRecord = 10013;  // "Nil pointer occured"
inline constexpr int32_t kMemUpdateWithoutRecordStore = 10014;  // "Nil pointer occured"
inline constexpr int32_t kMemUpdateWithoutRecordBuffer = 10017;  // "Nil pointer occured"
inline constexpr int32_t kMemInsertWithoutRecordBuffer = 10018;  // "Nil pointer occured"
inline constexpr int32_t kMemReadWithoutBuffer = 10019;  // "Error retreiving record"
inline constexpr int32_t kMemTableWithoutFields = 10025;  // "Error creating table - no fields were specified"
inline constexpr int32_t kCannotDeleteTableTableInEmptyTable = 10072;  // "Cannot delete table '%s'. Table is open by another dataset"
inline constexpr int32_t kBlobStreamUncompressedTooSmall = 10081;  // "Stream size = %d too small. Should be at least = %d"
inline constexpr int32_t kBlobStreamHeadersTooSmall = 10082;  // "Stream size = %d too small. Should be at least = %d"
inline constexpr int32_t kBlobStreamHeaderSeek = 10083;  // "Cannot set stream position to %d. Position = %d, Size = %d"
inline constexpr int32_t kBlobStreamCompressFailed = 10085;  // "Compress buffer failed. CompAlg = %d, CompMode = %d, InSize = %d, OutSize = %d"
inline constexpr int32_t kBlobStreamBlockReadFailed = 10086;
inline constexpr int32_t kBlobStreamDecompressFailed = 10087;  // "Decompress buffer failed. CompAlg = %d, InSize = %d, OutSize = %d"
inline constexpr int32_t kBlobStreamDecompressSize = 10088;  // "Decompress buffer failed. UncompSize = %d, Header.UncompSize = %d"
inline constexpr int32_t kBlobStreamChecksum = 10089;  // "Decompress buffer failed. CheckSum = %d, Header.Crc32 = %d"
inline constexpr int32_t kBlobStreamReadNothing = 10090;  // "Cannot read from stream. ReadSize = %d"
inline constexpr int32_t kBlobStreamExtendSeek = 10091;  // "Cannot set stream position to %d. Position = %d, Size = %d"
inline constexpr int32_t kBlobStreamExtendSize = 10092;  // "Invalid stream size = %d. Should be = %d"
inline constexpr int32_t kBlobStreamShrinkSize = 10093;  // "Invalid stream size = %d. Should be = %d"
inline constexpr int32_t kBlobStreamShrinkSeek = 10094;
inline constexpr int32_t kBlobStreamShrinkHeader = 10095;
inline constexpr int32_t kBlobStreamShrinkData = 10096;
inline constexpr int32_t kBlobStreamGrowWrite = 10097;
inline constexpr int32_t kBlobStreamGrowSize = 10098;  // "Invalid extension size. NewSize = %d, UncompressedSize = %d, ExtensionSize = %d"
inline constexpr int32_t kBlobStreamBlockSeek = 10099;
inline constexpr int32_t kBlobStreamBlockHeader = 10100;
inline constexpr int32_t kBlobStreamBlockData = 10101;
inline constexpr int32_t kBlobStreamStartSeek = 10103;  // "Cannot set stream position to %d. Position = %d, Size = %d"
inline constexpr int32_t kCannotCreateFileFileName = 10104;  // "Cannot create file. FileName = %s"
inline constexpr int32_t kStreamCannotOpenFile = 10105;  // "Cannot open file. FileName = %s, Mode = %d"
inline constexpr int32_t kInvalidFieldNumberFieldNoInInternalCreateBlobStream = 10110;  // "Invalid field number - FieldNo = %d, FieldCount = %d"
inline constexpr int32_t kMemBlobStreamWithoutRecordBuffer = 10112;  // "Nil pointer occured"
inline constexpr int32_t kBlobBlockShortRead = 10117;  // "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d"
inline constexpr int32_t kNilPointerOccuredInClearBLOBFieldInRecordBuffer = 10118;  // "Nil pointer occured"
inline constexpr int32_t kCompareWithoutFirstBuffer = 10122;  // "Nil pointer occured"
inline constexpr int32_t kCompareWithoutSecondBuffer = 10123;  // "Nil pointer occured"
inline constexpr int32_t kInvalidRecordSize0InTKestrinTemporaryRecordManager = 10124;  // "Invalid record size = 0"
inline constexpr int32_t kWritingStream = 10125;  // "Error writing to stream"
inline constexpr int32_t kInvalidRecordCountLimitInSaveTempPage = 10126;  // "Invalid record count = %d. Limit is %d"
inline constexpr int32_t kTempRecordUnreadable = 10127;  // "Error retreiving record"
inline constexpr int32_t kCannotSeekInSaveTempPage = 10128;
inline constexpr int32_t kCannotSeekTempRecordFile = 10129;
inline constexpr int32_t kCannotReadTempRecord = 10130;
inline constexpr int32_t kTableFileWithoutFields = 10131;  // "Error creating table - no fields were specified"
inline constexpr int32_t kTempTableWithoutFields = 10132;  // "Error creating table - no fields were specified"
inline constexpr int32_t kNilPointerOccuredInInternalGetRecordCount = 10133;  // "Nil pointer occured"
inline constexpr int32_t kTempInsertWithoutRecordStore = 10134;  // "Nil pointer occured"
inline constexpr int32_t kTempInsertWithoutRecordBuffer = 10135;  // "Nil pointer occured"
inline constexpr int32_t kNilPointerOccuredInInternalSetRecNo = 10136;  // "Nil pointer occured"
inline constexpr int32_t kNilPointerOccuredInInternalGetRecNo = 10137;  // "Nil pointer occured"
inline constexpr int32_t kTempBlobStreamWithoutBlobFile = 10140;  // "Nil pointer occured"
inline constexpr int32_t kCannotSeekInInternalCreateBlobStream = 10141;
inline constexpr int32_t kCannotReadHeader = 10142;
inline constexpr int32_t kNilPointerOccuredInWriteBLOBFieldToRecordBuffer = 10144;  // "Nil pointer occured"
inline constexpr int32_t kCannotWriteHeader = 10145;
inline constexpr int32_t kStreamSaveReadFailed = 10146;
inline constexpr int32_t kStreamSaveWriteFailed = 10147;
inline constexpr int32_t kStreamLoadReadFailed = 10148;
inline constexpr int32_t kStreamLoadWriteFailed = 10149;
inline constexpr int32_t kCannotRenameTableTableOpen = 10150;  // "Cannot rename table '%s'. Table is open by another dataset"
inline constexpr int32_t kCannotLoadTableTableOpen = 10152;  // "Cannot load table '%s'. Table is open by another dataset"
inline constexpr int32_t kCannotSaveTableTableOpen = 10153;  // "Cannot save table '%s'. Table is open by another dataset"
inline constexpr int32_t kTableFileHeaderWrite = 10156;
inline constexpr int32_t kTableFileNameWrite = 10157;
inline constexpr int32_t kTableFileCompressFailed = 10158;
inline constexpr int32_t kTableFileBodyWrite = 10159;
inline constexpr int32_t kTableFileHeaderRead = 10160;
inline constexpr int32_t kInvalidTableFileSignature = 10161;  // "Invalid signature = %s. Should be %s"
inline constexpr int32_t kTableFileVersionTooNew = 10162;
inline constexpr int32_t kTableFileNameRead = 10163;
inline constexpr int32_t kTableFileBadDefinition = 10164;
inline constexpr int32_t kTableFilePagesHeader = 10165;
inline constexpr int32_t kTableFilePagesBits = 10166;
inline constexpr int32_t kTableFilePagesData = 10167;
inline constexpr int32_t kTableFileFileReplace = 10168;
inline constexpr int32_t kTableFileBlobRecordWrite = 10197;
inline constexpr int32_t kTableFileBlobHeaderWrite = 10198;
inline constexpr int32_t kTableFileBlobDataWrite = 10199;
inline constexpr int32_t kTableFileRecordWrite = 10200;
inline constexpr int32_t kTableFileRecordRead = 10201;
inline constexpr int32_t kTableFileBlobPositionRead = 10202;
inline constexpr int32_t kTableFileBlobHeaderRead = 10203;
inline constexpr int32_t kTableFileBlobDataRead = 10204;
inline constexpr int32_t kTableFileSequenceCountWrite = 10205;
inline constexpr int32_t kTableFileSequenceCountRead = 10218;
inline constexpr int32_t kFindIndexSortListLength = 10276;  // "Error - different lists length. L1 = %d, L2 = %d"
inline constexpr int32_t kFindIndexCaseListLength = 10277;  // "Error - different lists length. L1 = %d, L2 = %d"
inline constexpr int32_t kIndexNamesSortListLength = 10278;  // "Error - different lists length. L1 = %d, L2 = %d"
inline constexpr int32_t kIndexNamesCaseListLength = 10279;  // "Error - different lists length. L1 = %d, L2 = %d"
inline constexpr int32_t kInvalidConditionNumberCount = 10382;  // "Invalid condition number = %d, count = %d"
inline constexpr int32_t kComparePositionWithoutFirst = 10384;  // "Nil pointer occured"
inline constexpr int32_t kComparePositionWithoutSecond = 10385;  // "Nil pointer occured"
inline constexpr int32_t kInvalidScanConditionIndexIDCount = 10388;  // "Invalid scan condition - indexID = %d, count = %d"
inline constexpr int32_t kMemPageReadWhileAllocated = 10392;  // "Not released page is allocated"
inline constexpr int32_t kMemPageWriteWhileAllocated = 10393;  // "Not released page is allocated"
inline constexpr int32_t kCannotWritePageStore = 10394;
inline constexpr int32_t kCannotReadTemporaryPage = 10396;  // "Not released page is allocated"
inline constexpr int32_t kCannotWriteTemporaryPage = 10397;  // "Cannot set temporary page file size to %d"
inline constexpr int32_t kInvalidItemNumberItemNoInDelete = 10413;  // "Invalid item number - ItemNo = %d, ItemCount = %d"
inline constexpr int32_t kTableFileCounterWrite = 10416;
inline constexpr int32_t kTableFileCounterRead = 10417;
inline constexpr int32_t kStreamSaveBlockSizeZero = 10418;
inline constexpr int32_t kStreamLoadBlockSizeZero = 10419;
inline constexpr int32_t kStreamBlockSize0Not = 10420;  // "Stream block size = 0 is not allowed"
inline constexpr int32_t kBlobBlockSizeZero = 10421;  // "BLOB block size should be > 0 for field %s"
inline constexpr int32_t kCannotSeekInWriteBLOBFieldToRecordBuffer = 10422;
inline constexpr int32_t kDuplicateFieldName = 10424;  // "Duplicate field name %s"
inline constexpr int32_t kTableFileVersionBefore1_0001 = 10443;
inline constexpr int32_t kTableFileCapacityWrite = 10444;
inline constexpr int32_t kTableFileNoHolesWrite = 10445;
inline constexpr int32_t kTableFileFirstWrite = 10446;
inline constexpr int32_t kTableFileLastWrite = 10447;
inline constexpr int32_t kTableFileMapWrite = 10448;
inline constexpr int32_t kTableFileCapacityRead = 10449;
inline constexpr int32_t kTableFileNoHolesRead = 10450;
inline constexpr int32_t kTableFileFirstRead = 10451;
inline constexpr int32_t kTableFileLastRead = 10452;
inline constexpr int32_t kTableFileMapRead = 10453;
inline constexpr int32_t kTableFileVersionBefore1_010001 = 10454;
inline constexpr int32_t kTableFileVersionBefore1_020001 = 10455;
inline constexpr int32_t kInvalidBitNoNumberBits = 10457;  // "Invalid bit no = %d, number of bits = %d"
inline constexpr int32_t kFieldNotFoundInSetLastAutoincValue = 10575;  // "Field #%d not found"
inline constexpr int32_t kInvalidUseCountPageNo = 10665;  // "Error - invalid use count = %d, pageNo = %d"
inline constexpr int32_t kPageNotDirtyPageNoInCancelChanges = 10820;  // "Page is not dirty, pageNo = %d"
inline constexpr int32_t kCannotRemoveUsedPageInCancelChanges = 10821;  // "Cannot remove used page, pageNo = %d, UseCount = %d"
inline constexpr int32_t kPageNotDirtyPageNoInApplyChanges = 10822;  // "Page is not dirty, pageNo = %d"
inline constexpr int32_t kCannotRemoveUsedPageInApplyChanges = 10823;  // "Cannot remove used page, pageNo = %d, UseCount = %d"
inline constexpr int32_t kDefinitionsDefNameLength = 10900;
inline constexpr int32_t kDefinitionsDefName = 10901;
inline constexpr int32_t kDefinitionsDefObjectId = 10902;
inline constexpr int32_t kDefinitionsFieldBaseType = 10903;
inline constexpr int32_t kDefinitionsFieldAdvancedType = 10904;
inline constexpr int32_t kDefinitionsFieldSize = 10905;
inline constexpr int32_t kDefinitionsFieldBlobAlgorithm = 10906;
inline constexpr int32_t kDefinitionsFieldBlobMode = 10907;
inline constexpr int32_t kDefinitionsFieldBlobBlockSize = 10908;
inline constexpr int32_t kDefinitionsFieldSequenceId = 10909;
inline constexpr int32_t kDefinitionsFieldIncrement = 10910;
inline constexpr int32_t kDefinitionsFieldInitialValue = 10911;
inline constexpr int32_t kDefinitionsFieldMinValue = 10912;
inline constexpr int32_t kDefinitionsFieldMaxValue = 10913;
inline constexpr int32_t kDefinitionsFieldCycled = 10914;
inline constexpr int32_t kDefinitionsColumnNameLength = 10915;
inline constexpr int32_t kDefinitionsColumnName = 10916;
inline constexpr int32_t kDefinitionsColumnDescending = 10917;
inline constexpr int32_t kDefinitionsColumnCaseInsensitive = 10918;
inline constexpr int32_t kDefinitionsIndexType = 10919;
inline constexpr int32_t kDefinitionsIndexUnique = 10920;
inline constexpr int32_t kDefinitionsIndexPrimary = 10921;
inline constexpr int32_t kDefinitionsIndexColumnCount = 10922;
inline constexpr int32_t kDefinitionsIndexRootPage = 10923;
inline constexpr int32_t kDefinitionsConstraintObjectId = 10924;
inline constexpr int32_t kDefinitionsConstraintNameLength = 10925;
inline constexpr int32_t kDefinitionsConstraintName = 10926;
inline constexpr int32_t kDefinitionsConstraintColumnCount = 10927;
inline constexpr int32_t kDefinitionsConstraintColumnId = 10928;
inline constexpr int32_t kDefinitionsConstraintColumnNameLength = 10929;
inline constexpr int32_t kDefinitionsConstraintColumnName = 10930;
inline constexpr int32_t kDefinitionsConstraintDeleteAction = 10931;
inline constexpr int32_t kDefinitionsConstraintUpdateAction = 10932;
inline constexpr int32_t kDefinitionsConstraintMatchType = 10933;
inline constexpr int32_t kDefinitionsSequenceDataType = 10934;
inline constexpr int32_t kDefinitionsSequenceInitialValue = 10935;
inline constexpr int32_t kDefinitionsSequenceMaxValue = 10936;
inline constexpr int32_t kDefinitionsSequenceCurrentValue = 10937;
inline constexpr int32_t kDefinitionsSequenceIncrement = 10938;
inline constexpr int32_t kDefinitionsSequenceCycled = 10939;
inline constexpr int32_t kDefinitionsListCount = 10940;
inline constexpr int32_t kDefinitionsConstraintType = 10941;
inline constexpr int32_t kCannotWriteBlobSize = 11194;
inline constexpr int32_t kInvalidBlobFileSize = 11195;  // "Invalid blob file size = %d"
inline constexpr int32_t kCannotWritePageRecords = 11208;
inline constexpr int32_t kCannotWritePageBytes = 11209;
inline constexpr int32_t kCannotWriteMemoryCount = 11210;
inline constexpr int32_t kCannotWriteMemoryCapacity = 11211;
inline constexpr int32_t kCannotWriteMemoryLimit = 11212;
inline constexpr int32_t kCannotWriteAllocBy = 11213;
inline constexpr int32_t kCannotWriteTempRecordsInMemory = 11214;
inline constexpr int32_t kCannotWriteRecordSize = 11215;
inline constexpr int32_t kCannotWriteRecordCount = 11216;
inline constexpr int32_t kCannotReadRecordSize = 11217;
inline constexpr int32_t kInvalidTemporaryRecordStoreSize = 11218;  // "Invalid temporary record store: size %d, records %d, in memory %d of %d, limit %d"
inline constexpr int32_t kCannotReadPageRecords = 11219;
inline constexpr int32_t kCannotReadPageBytes = 11220;
inline constexpr int32_t kCannotReadMemoryCount = 11221;
inline constexpr int32_t kCannotReadMemoryCapacity = 11222;
inline constexpr int32_t kCannotReadMemoryLimit = 11223;
inline constexpr int32_t kCannotReadAllocBy = 11224;
inline constexpr int32_t kStreamTooShortMemoryBytes = 11225;
inline constexpr int32_t kCannotWriteFileSize = 11226;
inline constexpr int32_t kInvalidRecordFileSizeRecords = 11227;  // "Invalid record file size = %d for %d records"
inline constexpr int32_t kTemporaryDeleteAllOrMemoryIndexTable = 11301;  // "Error - operation is not supported"
inline constexpr int32_t kInvalidRecordCountLimitInDeleteVisibleRecords = 11311;  // "Invalid record count = %d. Limit is %d"
inline constexpr int32_t kTempBlobBlockSizeZero = 11333;  // "BLOB block size should be > 0 for field %s"
inline constexpr int32_t kNilPointerOccuredInLocate = 11375;  // "Nil pointer occured"
inline constexpr int32_t kCreateTemporaryIndexNotSupported = 11389;  // "Error - operation is not supported"
inline constexpr int32_t kTemporaryIndexWithoutColumns = 11390;  // "Error - operation is not supported"
inline constexpr int32_t kForeignKeyFieldNotFound = 11419;  // "Field '%s' not found"
inline constexpr int32_t kConstraintForeignKeyViolatedTable = 11420;  // "Constraint foreign key '%s' violated in table '%s'"
inline constexpr int32_t kCheckingConstraintForeignInvalidMatchType = 11421;  // "Error checking constraint foreign key '%s' in table '%s' - invalid match type = %d"
inline constexpr int32_t kForeignKeyColumnIndexInvalid = 11422;  // a foreign key's column whose object id is no field of the table (names the key, table, column index and object id)
inline constexpr int32_t kCheckingConstraintForeignCannotOpenReferencedTable = 11423;  // "Error checking constraint foreign key '%s' in table '%s' - cannot open referenced table due to error: %s"
inline constexpr int32_t kForeignKeyCheckPrimaryKeyNotFound = 11424;  // "Error checking constraint foreign key '%s' in table '%s' - primary key not found in referenced table '%s'"
inline constexpr int32_t kForeignKeyCheckPrimaryKeyColumns = 11425;  // "Error checking constraint foreign key '%s' in table '%s' - primary key '%s' has invalid number of columns in referenced table '%s'"
inline constexpr int32_t kForeignKeysAreNotSupported = 11426;  // "Foreign keys are not supported in temporary tables"
inline constexpr int32_t kCannotCreateTableIndexesDefinition = 11427;  // "Cannot create table '%s'. Error in indexes definition - multiple primary indexes are not allowed"
inline constexpr int32_t kCannotCreateTableDuplicateIndex = 11428;  // "Cannot create table '%s'. Duplicate index name '%s'"
inline constexpr int32_t kCannotCreateTableWereDefined = 11429;  // "Cannot create table '%s'. No fields were defined"
inline constexpr int32_t kCannotCreateTableDuplicateField = 11430;  // "Cannot create table '%s'. Duplicate field name '%s'"
inline constexpr int32_t kCannotCreateTableDuplicateConstraint = 11431;  // "Cannot create table '%s'. Duplicate constraint name '%s'"
inline constexpr int32_t kCannotCreateTableUnnamedFields = 11432;  // "Cannot create table '%s'. Unnamed fields are not allowed"
inline constexpr int32_t kCannotCreateTableUnnamedIndexes = 11433;  // "Cannot create table '%s'. Unnamed indexes are not allowed"
inline constexpr int32_t kCannotCreateTableDefinedIndex = 11434;  // "Cannot create table '%s'. No fields defined in index '%s'"
inline constexpr int32_t kInvalidForeignKeyReferencedTableDoesNot = 11435;  // "Invalid foreign key '%s' definition in table '%s' - referenced table '%s' does not exist"
inline constexpr int32_t kInvalidForeignKeyReferencedTableHasNo = 11442;  // "Invalid foreign key '%s' definition in table '%s' - referenced table '%s' has no primary key"
inline constexpr int32_t kInvalidForeignKeyReferencedTableHasPrimary = 11443;  // "Invalid foreign key '%s' definition in table '%s' - referenced table '%s' has primary key that does not correspond foreign key by number of fields"
inline constexpr int32_t kForeignKeyFieldMissing = 11444;  // "Invalid foreign key '%s' definition in table '%s' - field '%s' does not exist"
inline constexpr int32_t kInvalidForeignKeyPrimaryKeyFieldDoes = 11445;  // "Invalid foreign key '%s' definition in table '%s' - primary key field '%s' does not exist in referenced table '%s'"
inline constexpr int32_t kInvalidForeignKeyTypesForeignKeyField = 11446;  // "Invalid foreign key '%s' definition in table '%s' - types of foreign key field '%s' and primary key field '%s' of the referenced table '%s' mismatches"
inline constexpr int32_t kCannotFindFieldTableInExecSQL = 11447;  // "Cannot find field %s in table %s"
inline constexpr int32_t kInvalidItemNumberItemNoInUpdateVisibleRecords = 11448;  // "Invalid item number - ItemNo = %d, ItemCount = %d"
inline constexpr int32_t kCannotLoadRecordPageNoInUpdateVisibleRecords = 11449;  // "Error - cannot load record (PageNo = %d, PageItemNo = %d) in table '%s'"
inline constexpr int32_t kNilPointerOccuredInUpdateVisibleRecords = 11450;  // "Nil pointer occured"
inline constexpr int32_t kCannotUpdateRecordTableConstraint = 11454;  // "Cannot update record(s) in table '%s' - constraint foreign key '%s' in table '%s' violated"
inline constexpr int32_t kCannotDeleteRecordTableConstraint = 11455;  // "Cannot delete record(s) in table '%s' - constraint foreign key '%s' in table '%s' violated"
inline constexpr int32_t kInvalidForeignKeyActionTable = 11456;  // "Error - invalid foreign key action (%d) in table '%s' referencing foreign key '%s' in table '%s'"
inline constexpr int32_t kForeignKeyActionPrimaryKeyNotFound = 11457;  // "Error checking constraint foreign key '%s' in table '%s' - primary key not found in referenced table '%s'"
inline constexpr int32_t kForeignKeyActionColumnsInvalid = 11458;  // "Error checking constraint foreign key '%s' in table '%s' - primary key '%s' has invalid number of columns in referenced table '%s'"
inline constexpr int32_t kForeignKeyActionMasterFieldMissing = 11461;  // "Invalid foreign key '%s' definition in table '%s' - field '%s' does not exist"
inline constexpr int32_t kCannotLoadRecordPageNoInDeleteVisibleRecords = 11466;  // "Error - cannot load record (PageNo = %d, PageItemNo = %d) in table '%s'"
inline constexpr int32_t kCannotDeleteTableForeignKey = 11481;  // "Cannot delete table '%s' - foreign key constraint(s) violated"
inline constexpr int32_t kConstraintDoesNotExistTable = 11482;  // "Error - constraint '%s' does not exist in table '%s'"
inline constexpr int32_t kCannotDeleteConstraintPrimaryKey = 11483;  // "Cannot delete constraint primary key '%s' in table '%s' - foreign key(s) referencing this table exists"
inline constexpr int32_t kCannotRenameFieldTableForeign = 11488;  // "Cannot rename field '%s' in table '%s' - foreign key '%s' includes this field"
inline constexpr int32_t kCannotRenameFieldTableIndex = 11489;  // "Cannot rename field '%s' in table '%s' - index '%s' includes this field"
inline constexpr int32_t kCannotRenameTableTableSuch = 11491;  // "Cannot rename table '%s' to '%s' - table with such name already exists"
inline constexpr int32_t kCannotEmptyTableForeignKey = 11494;  // "Cannot empty table '%s' - foreign key(s) with delete action referencing this table exists"
inline constexpr int32_t kCannotFindIndexIDInCompareRecordBuffersByIndex = 11497;  // "Cannot find index by ID = %d"
inline constexpr int32_t kCannotRestructureTableTableOpen = 11498;  // "Cannot restructure table '%s'. Table is open by another dataset"
inline constexpr int32_t kCannotConvertFieldFrom = 11499;  // "Cannot convert field '%s' from %s to %s"
inline constexpr int32_t kCannotRestructureTableRecordCannot = 11500;  // "Cannot restructure table '%s' - a record cannot be stored"
inline constexpr int32_t kIndexAlreadyExists = 11600;  // "Index '%s' already exists"
inline constexpr int32_t kSubstringIndexNotFound = 11601;  // "Substring index '%s' not found"
inline constexpr int32_t kFieldNotFoundInBuild = 11602;  // "Field '%s' not found"
inline constexpr int32_t kFieldHoldsNo8Bit = 11603;  // "Field '%s' holds no 8-bit text"
inline constexpr int32_t kSubstringIndexesAreKeptMemory = 11604;  // "Substring indexes are kept for in-memory tables only, table name = %s"
inline constexpr int32_t kCannotDeleteTableTableInDeleteTable = 20017;  // "Cannot delete table '%s'. Table is open by another dataset"
inline constexpr int32_t kIndexNotFoundInExecute = 20018;  // "Index not found"
inline constexpr int32_t kCannotDeleteIndexIndexNot = 20021;  // "Cannot delete index '%s'. Index not found"
inline constexpr int32_t kCannotCreateIndexIndexAlready = 20022;  // "Cannot create index '%s'. Index already exists"
inline constexpr int32_t kMemIndexPagesNotReleased = 20023;  // "Index pages are not released"
inline constexpr int32_t kIndexPageEmpty = 20025;  // "Index error: page is empty"
inline constexpr int32_t kIndexCannotDeleteEntryEntry = 20027;  // "Index error: cannot delete entry. Entry not found"
inline constexpr int32_t kIndexIntegrityLeafOrder = 20028;  // "Index integrity violated. PageNo=%d EntryNo=%d"
inline constexpr int32_t kIndexIntegrityLeftLink = 20029;  // "Index integrity violated. PageNo=%d EntryNo=%d"
inline constexpr int32_t kIndexIntegrityRightLink = 20030;  // "Index integrity violated. PageNo=%d EntryNo=%d"
inline constexpr int32_t kIndexIntegrityNodeKey = 20031;  // "Index integrity violated. PageNo=%d EntryNo=%d"
inline constexpr int32_t kIndexIntegrityViolatedCircularLinks = 20032;  // "Index integrity violated. Circular links. PageNo=%d EntryNo=%d"
inline constexpr int32_t kIndexIntegrityViolatedInvlaidLeaf = 20033;  // "Index integrity violated. Invlaid leaf link. PageNo=%d EntryNo=%d"
inline constexpr int32_t kNoSQLStatementOrLeafLinkInvalid = 20034;  // "No SQL statement available"
inline constexpr int32_t kTempIndexPagesNotReleased = 20036;  // "Index pages are not released"
inline constexpr int32_t kNotReleasedPageAllocatedInAllocateNumber = 20037;  // "Not released page is allocated"
inline constexpr int32_t kInvalidPageBufferBufferNil = 20038;  // "Invalid page buffer. Buffer is Nil"
inline constexpr int32_t kInvalidPageModification = 20039;  // "Invalid page modification"
inline constexpr int32_t kUsedPageWasReleasedToo = 20040;  // "Used page was released too early"
inline constexpr int32_t kCannotFindIndexFieldInAssign = 20043;  // "Cannot find index field '%s'"
inline constexpr int32_t kKeyPathLengthsDiffer = 20051;  // "Invalid index key path"
inline constexpr int32_t kKeyPathPagesDiffer = 20052;  // "Invalid index key path"
inline constexpr int32_t kInvalidGetRecordModeIndex = 20053;  // "Invalid get record mode for index: grmCurrent"
inline constexpr int32_t kPointerNilInChooseScanConditions = 20058;  // "Pointer is nil"
inline constexpr int32_t kPointerNilInDetachTopLevel = 20059;  // "Pointer is nil"
inline constexpr int32_t kInvalidPageNumberInAddPage = 20064;  // "Invalid page number"
inline constexpr int32_t kInvalidPageNumberInPutPage = 20065;  // "Invalid page number"
inline constexpr int32_t kStepNextFromEmptyPath = 20068;  // "Index error: invalid position"
inline constexpr int32_t kStepPriorFromEmptyPath = 20069;  // "Index error: invalid position"
inline constexpr int32_t kStepNextPageMissing = 20070;  // "Index error: invalid page number"
inline constexpr int32_t kStepPriorPageMissing = 20071;  // "Index error: invalid page number"
inline constexpr int32_t kRecordNumberOfEmptyIndex = 20074;  // "Cannot retreive record from empty index"
inline constexpr int32_t kCannotSetRecNoGreaterThan = 20075;  // "Cannot set RecNo greater than RecordCount"
inline constexpr int32_t kPointerNilInApplyDistinctToRecordBitmap = 20076;  // "Pointer is nil"
inline constexpr int32_t kPointerNilInFindRecord = 20077;  // "Pointer is nil"
inline constexpr int32_t kIndexInvalidParamsInFindRecord = 20078;  // "Index error: invalid params"
inline constexpr int32_t kIndexCannotCreatedItsKey = 20080;  // "Index '%s' cannot be created - its key takes %d bytes, at most %d are allowed"
inline constexpr int32_t kIndexesNeedRepair = 20081;  // "Indexes of table '%s' need repair: %s"
inline constexpr int32_t kPageUsedOtherSession = 20090;  // "Page is used by other session"
inline constexpr int32_t kCannotFreeNotCommitedPages = 20097;  // "Cannot free not commited pages, page manager classname = %s"
inline constexpr int32_t kUnsupportedDeclaredType = 30007;  // "Unsuported data type '%s'"
inline constexpr int32_t kUnsupportedBaseType = 30008;  // "Unsuported data type '%s'"
inline constexpr int32_t kSequenceOverflow = 30009;  // "Sequence '%s' overflow"
inline constexpr int32_t kSequenceNotFound = 30011;  // "Sequence #%d not found"
inline constexpr int32_t kNoSequenceLastValueSessionSequenceCall = 30012;  // "No SequenceLastValue in session for sequence '%s'. Call GetNextVal first"
inline constexpr int32_t kNotNullFieldNotFound = 30024;
inline constexpr int32_t kNotNullViolated = 30026;  // "Constraint '%s' violated. Value in field '%s' cannot be null"
inline constexpr int32_t kCheckConstraintFieldNotFound = 30027;  // "Field '%s' not found"
inline constexpr int32_t kCheckFieldNotFound = 30028;
inline constexpr int32_t kConstraintViolatedValueLowerThen = 30029;  // "Constraint '%s' violated. Value in field '%s' cannot be lower then '%s'"
inline constexpr int32_t kConstraintViolatedValueGreaterThen = 30030;  // "Constraint '%s' violated. Value in field '%s' cannot be greater then '%s'"
inline constexpr int32_t kNotImplementedYetInCheckConstraints = 30036;  // "Not implemented yet"
inline constexpr int32_t kNotImplementedYetInFillConstraintAutoNames = 30038;  // "Not implemented yet"
inline constexpr int32_t kUnknownConstraintType = 30316;  // "Unknown Constraint Type: '%d'"
inline constexpr int32_t kPrimaryKeyConstraintViolatedDuplicate = 30319;  // "Primary Key constraint '%s' violated. Duplicate found."
inline constexpr int32_t kConstraintUniqueViolatedDuplicateFound = 30320;  // "Constraint unique '%s' violated. Duplicate found."
inline constexpr int32_t kPrimaryKeyIndexNotFound = 30325;  // "Index '%s' not found"
inline constexpr int32_t kUniqueIndexNotFound = 30326;  // "Index '%s' not found"
inline constexpr int32_t kUniqueCheckFieldNotFound = 30329;  // "Field #%d not found"
inline constexpr int32_t kCheckValueNotAllowed = 30330;  // "Constraint '%s' violated. Value in field '%s' cannot be null"
inline constexpr int32_t kPrimaryKeyFieldNotFound = 30331;  // "Field '%s' not found"
inline constexpr int32_t kUniqueKeyFieldNotFound = 30332;
inline constexpr int32_t kFieldNotFoundInLastAutoincValue = 30335;  // "Field #%d not found"
inline constexpr int32_t kMethodNotOverridedClass = 30339;  // "The method '%s' not overrided in class '%s'"
inline constexpr int32_t kFieldNotFoundInRenameField = 30343;  // "Field '%s' not found"
inline constexpr int32_t kCannotRenameFieldFieldAlready = 30344;  // "Cannot rename field '%s'. Field '%s' already exists"
inline constexpr int32_t kIndexNodePageEmpty = 30405;  // "Index error: node page %d has no entries"
inline constexpr int32_t kIndexTooDeep = 30406;  // "Index error: the tree is deeper than %d levels"
inline constexpr int32_t kIndexKeySizeInvalid = 30407;  // "Index error: invalid key size %d"
inline constexpr int32_t kUniqueIndexOverDuplicates = 30413;  // "Cannot create unique index '%s' - records with equal keys exist"
inline constexpr int32_t kCannotReadBlobField = 30414;  // "Cannot read BLOB field. FieldNo = %d"
inline constexpr int32_t kBlobWriteWithoutBuffers = 30415;  // "Nil pointer occured"

// SQL: lexer, parser, expressions, operators, statements
inline constexpr int32_t kTableNotFoundTableInOpenTableByFieldDefs = 10028;  // "Table not found, table name = %s"
inline constexpr int32_t kDatasetNotOpened = 10029;  // "Dataset is not in insert or edit mode"
inline constexpr int32_t kDatasetNotInsertOrEditMode = 10030;  // "Dataset is in read only mode"
inline constexpr int32_t kCannotOpenTableInMemory = 10303;  // "Cannot open table %s, InMemory = %d"
inline constexpr int32_t kCannotFindFieldInSetResultFields = 10305;  // "Cannot find field %s"
inline constexpr int32_t kInvalidFieldNumberFieldNoInColumn = 10306;  // "Invalid field number - FieldNo = %d, FieldCount = %d"
inline constexpr int32_t kCannotCompareValuesFields = 10328;  // "Cannot compare values for fields: %s, %s. Error: %s"
inline constexpr int32_t kUnionNoCorrespondingByColumns = 10337;  // "Empty field list, item count = %d"
inline constexpr int32_t kUnionNoCorrespondingColumns = 10339;  // "Empty field list, item count = %d"
inline constexpr int32_t kCannotFindFieldTableInBuildAOTree = 10341;  // "Cannot find field %s in table %s"
inline constexpr int32_t kFieldNotIncludedGroupList = 10342;  // "Field is not included in GROUP BY list. Table name = '%s', Field name = '%s', FieldNo = %d, Found field name = '%s'"
inline constexpr int32_t kInvalidFieldJoinOperationTable = 10343;  // "Invalid field for join operation. Table name = '%s', FieldName = '%s', i = %d, "
inline constexpr int32_t kImportingTableCannotCopyData = 10403;  // "Error importing table. Cannot copy data due to error: %s\r\n"
inline constexpr int32_t kAmbiguousFirstJoinColumn = 10404;  // "Ambiguous field reference to '%s'"
inline constexpr int32_t kAmbiguousSecondJoinColumn = 10405;
inline constexpr int32_t kAlterTableUnexpectedToken = 10406;  // "Unexpected token '%s' found at line %d, column %d"
inline constexpr int32_t kColumnListFieldExpected = 10407;  // "Field name expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kDropColumnNameExpected = 10408;
inline constexpr int32_t kGroupByFieldExpected = 10409;
inline constexpr int32_t kGroupByFieldExpectedAfterDot = 10410;
inline constexpr int32_t kCannotLockTableModeTable = 10677;  // "Error - cannot lock table in '%s' mode, table name = '%s'"
inline constexpr int32_t kCannotUnlockTableModeTable = 10678;  // "Error - cannot unlock table in '%s' mode, table name = '%s'"
inline constexpr int32_t kTransactionExpectedAtEnd = 10845;
inline constexpr int32_t kTransactionExpected = 10846;  // "SQL token expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kSubqueryReturnsNoRows = 10848;  // "Subquery returns no rows"
inline constexpr int32_t kSubqueryReturnsMultipleRows = 10849;  // "Subquery returns multiple rows"
inline constexpr int32_t kParsingSubqueryNoArgumnetPassed = 10850;  // "Error parsing subquery with IN - no argumnet passed"
inline constexpr int32_t kCannotCopyRecordsLog = 10851;  // "Error - cannot copy records, error log: %s"
inline constexpr int32_t kCannotReadParamCount = 11188;  // "Cannot read from stream. Bytes to read = %d, Bytes Read = %d"
inline constexpr int32_t kCannotWriteParamCount = 11189;
inline constexpr int32_t kCannotReadParamNameLength = 11190;
inline constexpr int32_t kCannotReadParamName = 11191;
inline constexpr int32_t kCannotWriteParamNameLength = 11192;
inline constexpr int32_t kCannotWriteParamName = 11193;
inline constexpr int32_t kCreateIndexNotExpected = 11236;  // "'NOT' keyword expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kCreateIndexNotExpectedReserved = 11237;  // "'NOT' keyword expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kCreateIndexExistsExpected = 11238;  // "'EXISTS' keyword expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kCreateIndexExistsExpectedReserved = 11239;  // "'EXISTS' keyword expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kDropIndexExistsExpected = 11241;  // "'EXISTS' keyword expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kDropIndexExistsExpectedReserved = 11242;  // "'EXISTS' keyword expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kDropIndexEndAfterIfExists = 11243;
inline constexpr int32_t kOrderByIndexNameExpected = 11244;  // "Index name expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kDropIndexMemoryTableExpected = 11302;  // "Table name expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kIntoAfterFrom = 11337;  // "INTO clause should be before FROM, line %d, column %d"
inline constexpr int32_t kNoChildrenExpressionNode = 11338;  // "Error - no children in expression node"
inline constexpr int32_t kCannotConvertBlobValue = 11344;  // "Error - cannot convert BLOB value \"
inline constexpr int32_t kBlobFunctionOpenExpected = 11345;  // "("
inline constexpr int32_t kConstBlobValueAsQuoted = 11346;  // "Const BLOB value as quoted string expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kBlobValueFormatExpected = 11347;  // "BLOB value format expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kBlobFunctionCloseExpected = 11348;  // ")"
inline constexpr int32_t kInsertFromSelectFailedTable = 11350;  // "Error - INSERT from SELECT failed, table name = %s, error log: %s"
inline constexpr int32_t kInvalidColumnNumberOrderClause = 11395;  // "Invalid column number in ORDER BY clause = %d"
inline constexpr int32_t kKeyKeywordExpected = 11467;  // "KEY"
inline constexpr int32_t kForeignKeyOpenParenthesisExpected = 11468;
inline constexpr int32_t kForeignKeyColumnExpected = 11469;
inline constexpr int32_t kForeignKeyCommaOrCloseExpected = 11470;
inline constexpr int32_t kFullOrPartialExpected = 11471;  // "FULL or PARTIAL"
inline constexpr int32_t kUpdateOrDeleteExpected = 11472;  // "UPDATE or DELETE"
inline constexpr int32_t kDeleteKeywordExpected = 11473;  // "DELETE"
inline constexpr int32_t kNullOrDefaultExpected = 11474;  // "NULL or DEFAULT"
inline constexpr int32_t kActionKeywordExpected = 11475;  // "ACTION"
inline constexpr int32_t kCascadeSetOrNoExpected = 11476;  // "CASCADE or SET or NO"
inline constexpr int32_t kReferencesKeywordExpected = 11477;  // "REFERENCES"
inline constexpr int32_t kForeignKeyReferencedTableExpected = 11478;
inline constexpr int32_t kConstraintNameExpected = 11495;  // "Constraint name expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kCascadeOrRestrictExpected = 11496;  // "Token '%s' expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kSubstringIndexKeywordExpected = 11610;  // "INDEX"
inline constexpr int32_t kSubstringIndexNotExpected = 11611;  // "NOT"
inline constexpr int32_t kSubstringIndexExistsExpected = 11612;  // "EXISTS"
inline constexpr int32_t kSubstringIndexNameExpected = 11613;  // "Index"
inline constexpr int32_t kSubstringIndexOnExpected = 11614;  // "ON"
inline constexpr int32_t kSubstringIndexTableExpected = 11615;  // "Table"
inline constexpr int32_t kSubstringIndexOpenParenthesisExpected = 11616;  // "'(' symbol expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kSubstringIndexFieldExpected = 11617;  // "Field"
inline constexpr int32_t kSubstringIndexCloseParenthesisExpected = 11618;  // "')' symbol expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kSubstringIndexEndExpected = 11619;  // "End of statement expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kSubstringIndexDotExpected = 11620;  // "Token '.' expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kInvalidIndexSearch = 20057;  // "Invalid index for search"
inline constexpr int32_t kMissingSymbol = 30059;  // "Missing symbol ')' at line %d, column %d"
inline constexpr int32_t kUnexpectedSymbol = 30060;  // "Unexpected symbol ')' found at line %d, column %d"
inline constexpr int32_t kUnterminatedString = 30061;  // "Unterminated string at line %d, column %d"
inline constexpr int32_t kInvalidNumericSymbol = 30062;  // "Invalid numeric symbol '%s' at line %d, column %d"
inline constexpr int32_t kZeroCharacterInString = 30420;  // "Zero character in string at line %d, column %d"
inline constexpr int32_t kExpressionEndedEarly = 30063;  // "Unexpected end of SQL command found at line %d, column %d"
inline constexpr int32_t kUnexpectedToken = 30064;  // "Unexpected token '%s' found at line %d, column %d"
inline constexpr int32_t kInvalidNumber = 30065;  // "Invalid number '%s' at line %d, column %d"
inline constexpr int32_t kBooleanExpressionExpected = 30066;  // "Boolean expression expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kTruthValueExpected = 30067;  // "Token '%s' expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kBooleanFactorExpected = 30068;  // "Boolean expression expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kBooleanTermExpected = 30069;  // "Boolean expression expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kSearchConditionExpected = 30070;  // "Boolean expression expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kParenthesisCloseExpected = 30071;  // ")"
inline constexpr int32_t kCountCloseExpected = 30073;  // ")"
inline constexpr int32_t kAggregateOpenExpected = 30074;  // "("
inline constexpr int32_t kAggregateCloseExpected = 30075;  // ")"
inline constexpr int32_t kCastCloseExpected = 30076;  // ")"
inline constexpr int32_t kCannotConvertExpressionSpecifiedType = 30077;  // "Cannot convert an expression to specified type: '%s'"
inline constexpr int32_t kPosOpenExpected = 30078;  // "("
inline constexpr int32_t kPosPatternArgumentExpected = 30079;  // "POS"
inline constexpr int32_t kPosSeparatorExpected = 30080;  // ",' or 'IN"
inline constexpr int32_t kPosTextArgumentExpected = 30081;  // "POS"
inline constexpr int32_t kPosCloseExpected = 30082;  // ")"
inline constexpr int32_t kLengthOpenExpected = 30083;  // "("
inline constexpr int32_t kLengthCloseExpected = 30084;  // ")"
inline constexpr int32_t kLengthArgumentExpected = 30085;  // "LENGTH"
inline constexpr int32_t kNumericFunctionOpenExpected = 30086;  // "("
inline constexpr int32_t kNumericFunctionCloseExpected = 30089;  // ")"
inline constexpr int32_t kCaseFunctionOpenExpected = 30090;  // "("
inline constexpr int32_t kCaseFunctionCloseExpected = 30091;  // ")"
inline constexpr int32_t kStringArgumentExpected = 30092;  // "String argument expected for function '%s', but '%s' found at line %d, column %d"
inline constexpr int32_t kToStringOpenExpected = 30093;  // "("
inline constexpr int32_t kToStringArgumentExpected = 30094;  // "ToString"
inline constexpr int32_t kToStringCommaExpected = 30095;  // ","
inline constexpr int32_t kToStringFormatExpected = 30096;  // "Const DateFormat string expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kToStringCloseExpected = 30097;  // ")"
inline constexpr int32_t kSubstringOpenExpected = 30098;  // "("
inline constexpr int32_t kSubstringTextArgumentExpected = 30099;  // "SUBSTRING"
inline constexpr int32_t kSubstringFromExpected = 30100;  // ",' or 'from"
inline constexpr int32_t kSubstringNumberArgumentExpected = 30101;  // "Argument expected for function '%s' at line %d, column %d"
inline constexpr int32_t kAggregateArgumentExpected = 30102;  // "Argument expected for function '%s' at line %d, column %d"
inline constexpr int32_t kSubstringCloseExpected = 30103;  // ")' or ',' or 'FOR"
inline constexpr int32_t kSubstringCloseAfterCountExpected = 30104;  // ")"
inline constexpr int32_t kToDateOpenExpected = 30105;  // "("
inline constexpr int32_t kToDateCloseExpected = 30106;  // ")"
inline constexpr int32_t kToDateArgumentExpected = 30107;  // "ToString"
inline constexpr int32_t kToDateCommaExpected = 30108;  // ","
inline constexpr int32_t kToDateFormatExpected = 30109;  // "Const DateFormat string expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kValueNullInGetValue = 30110;  // "Value is Null"
inline constexpr int32_t kCountFieldNamesNotEqualCounts = 30112;  // "Count of FieldNames (%d) not equal counts of KeyValues (%d)"
inline constexpr int32_t kFieldNotFoundInAssignCursor = 30115;  // "Field '%s' not found"
inline constexpr int32_t kUnknownCompareOperator = 30117;  // "Unknown operator: '%s'"
inline constexpr int32_t kConditionUnexpectedEnd = 30118;  // "Unexpected end of SQL command found at line %d, column %d"
inline constexpr int32_t kExpressionBlankSQLCommand = 30119;  // "Blank SQL command"
inline constexpr int32_t kNotStringArgumentFunction = 30120;  // "Not string argument in function '%s'"
inline constexpr int32_t kUnknownArithmeticOperator = 30121;  // "Unknown operator: '%s'"
inline constexpr int32_t kUnknownStringFunction = 30130;  // "Unknown operator: '%s'"
inline constexpr int32_t kUnknownNumericFunction = 30131;  // "Unknown operator: '%s'"
inline constexpr int32_t kNotNumericArgumentOfSum = 30132;  // "Not numeric argument in numeric operator '%s'"
inline constexpr int32_t kNotNumericArgumentOfAvg = 30133;  // "AVG"
inline constexpr int32_t kUnknownAggregate = 30134;  // "Unknown operator: '%s'"
inline constexpr int32_t kExpressionUnexpectedEnd = 30136;  // "Unexpected end of SQL command found at line %d, column %d"
inline constexpr int32_t kSearchConditionNotApplicable = 30144;  // "Search condition is not applicable"
inline constexpr int32_t kBlankCommand = 30146;  // "Blank SQL command"
inline constexpr int32_t kCreateObjectTypeExpected = 30147;
inline constexpr int32_t kCreateUnexpectedEnd = 30148;  // "Unexpected end of SQL command found at line %d, column %d"
inline constexpr int32_t kDropObjectTypeExpected = 30149;
inline constexpr int32_t kDropUnexpectedEnd = 30150;  // "Unexpected end of SQL command found at line %d, column %d"
inline constexpr int32_t kAlterObjectTypeExpected = 30151;
inline constexpr int32_t kAlterUnexpectedEnd = 30152;  // "Unexpected end of SQL command found at line %d, column %d"
inline constexpr int32_t kStatementWordUnknown = 30153;  // "SQL token expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kStatementTokenExpected = 30154;  // "SQL token expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kSelectBlankSQLCommand = 30155;  // "Blank SQL command"
inline constexpr int32_t kSelectClauseExpected = 30156;  // "SQL token expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kTopCountExpected = 30158;  // "Integer expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kTopFirstExpected = 30159;  // "Integer expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kAlterTableUnexpectedEndSQLCommand = 30161;  // "Unexpected end of SQL command found at line %d, column %d"
inline constexpr int32_t kFieldPseudonymExpected = 30162;  // "Field pseudonym expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kSelectItemExpected = 30163;
inline constexpr int32_t kFieldListExpected = 30164;  // "Field list expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kIntoTableExpected = 30165;
inline constexpr int32_t kIntoTableExpectedAfterDot = 30166;  // "Table name expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kJoinOpenExpected = 30167;  // "Token '(' expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kJoinExpected = 30175;
inline constexpr int32_t kJoinTableExpected = 30176;  // "Table name expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kTableAliasExpected = 30177;
inline constexpr int32_t kSelectQuotedPasswordExpectedPassword = 30178;  // "Quoted password expected (for PASSWORD \"passwordData\"), but '%s' found at line %d, column %d"
inline constexpr int32_t kParenthesisedTableExpected = 30179;
inline constexpr int32_t kFromTableExpected = 30180;  // "Table name expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kFromTableExpectedAfterDot = 30181;  // "Table name expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kFromExpected = 30184;
inline constexpr int32_t kByExpectedAfterGroup = 30185;
inline constexpr int32_t kOrderByFieldExpectedAfterDot = 30186;
inline constexpr int32_t kOrderByFieldExpected = 30187;  // "Field name expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kByExpectedAfterOrder = 30188;
inline constexpr int32_t kSortItemExpected = 30190;  // after a comma in ORDER BY, a token that starts no sort item (names the token, line and column)
inline constexpr int32_t kCorrespondingByOpenExpected = 30193;  // "Token '(' expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kSelectExpected = 30194;  // "Token '%s' expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kColumnFromOrderClauseNot = 30195;  // "Column '%s' from ORDER BY clause not found"
inline constexpr int32_t kDatasetAONotAssigned = 30196;  // "Dataset and AO not assigned"
inline constexpr int32_t kFieldNotFoundInAssignAO = 30197;  // "Field '%s' not found"
inline constexpr int32_t kNodeNotField = 30198;  // "Node is not field"
inline constexpr int32_t kValueNullInAssignCursor = 30202;  // "Value is Null"
inline constexpr int32_t kInsertValueExpected = 30203;
inline constexpr int32_t kInsertEndAfterInsert = 30205;
inline constexpr int32_t kInsertKeywordExpected = 30206;  // "Token '%s' expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kInsertTableExpected = 30207;
inline constexpr int32_t kInsertMemoryTableExpected = 30208;  // "Table name expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kInsertEndAfterTable = 30209;
inline constexpr int32_t kInsertPasswordExpected = 30210;
inline constexpr int32_t kInsertEndAfterPassword = 30211;
inline constexpr int32_t kInsertColumnSeparatorExpected = 30212;  // "')' or ',' symbol expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kInsertEndAfterColumns = 30213;
inline constexpr int32_t kInsertValuesOpenExpected = 30214;  // "'(' symbol expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kUpdateTableExpected = 30217;  // "Table name expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kUpdateMemoryTableExpected = 30218;  // "Table name expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kUpdateQuotedPasswordExpectedPassword = 30219;  // "Quoted password expected (for PASSWORD \"passwordData\"), but '%s' found at line %d, column %d"
inline constexpr int32_t kUpdateKeywordExpected = 30220;  // "Token '%s' expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kUpdateUnexpectedEnd = 30221;  // "="
inline constexpr int32_t kUpdateExpectedComma = 30222;  // ","
inline constexpr int32_t kUpdateUnexpectedEndSQLCommand = 30223;  // "Unexpected end of SQL command found at line %d, column %d"
inline constexpr int32_t kTableDefinitionExpectedOpenParenthesis = 30226;  // "("
inline constexpr int32_t kElementExpected = 30227;
inline constexpr int32_t kFieldTypeExpected = 30228;  // "Field type expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kElementSeparatorExpected = 30229;
inline constexpr int32_t kDefinitionTableExpected = 30230;
inline constexpr int32_t kDefinitionMemoryTableExpected = 30231;
inline constexpr int32_t kUnknownFieldType = 30232;  // "Unknown field type '%s' at line %d, column %d"
inline constexpr int32_t kColumnSizeOpenExpected = 30233;
inline constexpr int32_t kDecimalConstantExpected = 30235;  // "Decimal constant expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kColumnSizeCloseExpected = 30236;
inline constexpr int32_t kNullExpectedAfterNot = 30237;  // "'NULL' expected (for NOT NULL), but '%s' found at line %d, column %d"
inline constexpr int32_t kPrimaryKeyColumnExpected = 30244;
inline constexpr int32_t kPrimaryKeySeparatorExpected = 30245;
inline constexpr int32_t kDefinitionUnexpectedToken = 30246;  // "Unexpected token '%s' found at line %d, column %d"
inline constexpr int32_t kCannotCreateTableTableAlready = 30247;  // "Cannot create table. Table '%s' already exists"
inline constexpr int32_t kCreatingTable = 30248;  // "Error creating table: '%s'"
inline constexpr int32_t kCreateTableBlank = 30249;  // "Blank SQL command"
inline constexpr int32_t kDroppingTable = 30250;  // "Error dropping table: '%s'"
inline constexpr int32_t kDropTableBlank = 30251;  // "Blank SQL command"
inline constexpr int32_t kAlterActionExpected = 30252;
inline constexpr int32_t kAlterActionWordExpected = 30253;
inline constexpr int32_t kFieldNotFoundInApplyToDefinitions = 30259;  // "Field '%s' not found"
inline constexpr int32_t kAlterTableBlank = 30261;  // "Blank SQL command"
inline constexpr int32_t kAlteringTeble = 30265;  // "Error altering teble: '%s'"
inline constexpr int32_t kCreateIndexIndexExpected = 30267;  // "'INDEX' keyword expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kCreateIndexIndexExpectedReserved = 30268;  // "'INDEX' keyword expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kCreateIndexNameExpected = 30269;  // "index name expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kCreateIndexOnExpected = 30270;  // "'ON' keyword expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kCreateIndexOnExpectedReserved = 30271;  // "'ON' keyword expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kCreateIndexTableExpected = 30272;
inline constexpr int32_t kCreateIndexOpenExpected = 30273;  // "'(' symbol expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kCreateIndexFieldExpected = 30274;  // "Field name expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kCreateIndexPasswordExpected = 30275;
inline constexpr int32_t kCreateIndexSeparatorExpected = 30276;  // "')' or ',' symbol expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kDropIndexEndAfterIndex = 30278;  // "Unexpected end of SQL command found at line %d, column %d"
inline constexpr int32_t kDropIndexEndAfterTable = 30279;
inline constexpr int32_t kDropIndexDotExpected = 30280;  // "Token '%s' expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kDropIndexEndAfterDot = 30281;
inline constexpr int32_t kDropIndexEndAfterPassword = 30282;
inline constexpr int32_t kExpressionTypeUnknown = 30283;  // "Cannot determine expression type"
inline constexpr int32_t kUnboundFieldTypeUnknown = 30284;  // "Cannot determine expression type"
inline constexpr int32_t kUnknownFunctionType = 30287;  // "Unknown operator: '%s'"
inline constexpr int32_t kTableDefinitionUnexpectedEndSQLCommand = 30290;  // "Unexpected end of SQL command found at line %d, column %d"
inline constexpr int32_t kIntegerOutOfBounds = 30291;  // "Integer expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kIntegerExpected = 30292;
inline constexpr int32_t kTableDefinitionUnexpectedToken = 30294;  // "Unexpected token '%s' found at line %d, column %d"
inline constexpr int32_t kUnsupportedAutoincDataType = 30295;  // "Unsupported Autoinc DataType (%s) found at line %d, column %d"
inline constexpr int32_t kDefaultValueColumnDeclaredTwice = 30299;  // "default value for column '%s' declared twice"
inline constexpr int32_t kPrimaryKeyOpenExpected = 30327;
inline constexpr int32_t kNumericFunctionCommaExpected = 30334;  // ","
inline constexpr int32_t kFieldNotFoundInTKestrinExprNodeSystem = 30337;  // "Field '%s' not found"
inline constexpr int32_t kRestructureTable = 30347;  // "Restructure table error: '%s'"
inline constexpr int32_t kFieldNotFoundInDeleteFieldDef = 30349;  // "Field '%s' not found"
inline constexpr int32_t kFieldNameAlreadyExists = 30351;  // "Field by name '%s' already exists"
inline constexpr int32_t kRenameColumnToExpected = 30352;  // "Token '%s' expected, but '%s' found at line %d, column %d"
inline constexpr int32_t kRenameUnexpectedEnd = 30353;
inline constexpr int32_t kRenameTableBlank = 30354;  // "Blank SQL command"
inline constexpr int32_t kRenameToExpected = 30355;  // "TO"
inline constexpr int32_t kParsingParameter = 30357;  // "Error parsing parameter '%s' at line %d, column %d"
inline constexpr int32_t kValueParameterNotFound = 30358;  // "Value for parameter '%s' not found"
inline constexpr int32_t kValueNullInSetKestrinVariantIntoField = 30359;  // "Value is Null"
inline constexpr int32_t kQueryResultTooLargeMore = 30397;  // "Query result too large - more than %d rows"
inline constexpr int32_t kLargeObjectColumnCannotUsed = 30398;  // "Large object column '%s' cannot be used to sort, group or join rows"
inline constexpr int32_t kIntoClauseAllowedOnlySelect = 30399;  // "INTO clause is allowed only in a SELECT statement of its own, table name = %s"
inline constexpr int32_t kExpressionNestedTooDeeply = 30400;  // "Expression is nested too deeply at line %d, column %d"
inline constexpr int32_t kExpressionTooComplexParse = 30401;  // "Expression is too complex to parse at line %d, column %d"
inline constexpr int32_t kDefaultValueColumnCannotRead = 30402;  // "Default value of column '%s' cannot read a column"
inline constexpr int32_t kCannotDropFieldIncludesThis = 30403;  // "Cannot drop field '%s' - %s includes this field"
inline constexpr int32_t kDeleteOnQueryResult = 30409;  // "Cannot delete record in temporary mode"
inline constexpr int32_t kAddingRecord = 30410;  // "Error adding record"
inline constexpr int32_t kUpdatingRecord = 30411;  // "Error updating record"
inline constexpr int32_t kUpdateOnQueryResult = 30412;  // "Cannot update record in temporary mode"

// Access: cursor, components, sessions, databases
inline constexpr int32_t kVisibleFieldNoOutOfRange = 10005;  // "Invalid field number - FieldNo = %d, FieldCount = %d"
inline constexpr int32_t kTableFieldNoOutOfRange = 10006;  // "Invalid field number - FieldNo = %d, FieldCount = %d"
inline constexpr int32_t kCannotRetrieveRecord = 10026;  // "Cannot retreive record"
inline constexpr int32_t kTableNotFoundInDeleteTable = 10027;
inline constexpr int32_t kTableNotFoundInEmptyTable = 10073;
inline constexpr int32_t kTableNotFoundInRenameField = 10074;
inline constexpr int32_t kTableNotFoundInRestructureTable = 10075;
inline constexpr int32_t kTableNotFoundInRepairTable = 10076;
inline constexpr int32_t kTableNotFoundInExportTableToSQL = 10077;
inline constexpr int32_t kDatasetReadOnlyModeInCheckBlobWritable = 10107;  // "Dataset is in read only mode"
inline constexpr int32_t kDatasetNotEditInsertMode = 10111;  // "Dataset not in edit or insert mode"
inline constexpr int32_t kCannotWriteReadOnlyInWrite = 10115;  // "Cannot write to read only stream"
inline constexpr int32_t kCannotWriteReadOnlyInSetSize = 10116;  // "Cannot write to read only stream"
inline constexpr int32_t kCannotWriteBlobFieldFieldNo = 10119;  // "Cannot write BLOB field. FieldNo = %d"
inline constexpr int32_t kTableNotFoundTableInSaveTableToStream = 10154;  // "Table not found, table name = %s"
inline constexpr int32_t kGetVisibleFieldNoOutOfRange = 10317;
inline constexpr int32_t kSetVisibleFieldNoOutOfRange = 10318;
inline constexpr int32_t kProjectionListLengthsDiffer = 10321;  // "Error - different lists length. L1 = %d, L2 = %d"
inline constexpr int32_t kProjectionWithoutFields = 10322;  // "No fields were specified while setting projection"
inline constexpr int32_t kProjectionFieldNotFound = 10323;  // "Cannot find field %s"
inline constexpr int32_t kCannotFindIndex = 10325;  // "Cannot find index %s"
inline constexpr int32_t kNilPointerOccuredInDatabaseData = 10523;  // "Nil pointer occured"
inline constexpr int32_t kGetTableFieldNoOutOfRange = 10737;
inline constexpr int32_t kSetTableFieldNoOutOfRange = 10738;
inline constexpr int32_t kStartTransactionWithoutDatabase = 10813;  // "Nil pointer occured"
inline constexpr int32_t kCommitWithoutDatabase = 10815;  // "Nil pointer occured"
inline constexpr int32_t kCommitWithoutTransaction = 10816;  // "Transaction is not started in database '%s'"
inline constexpr int32_t kRollbackWithoutDatabase = 10817;  // "Transaction is not started in database '%s'"
inline constexpr int32_t kRollbackWithoutTransaction = 10818;  // "Transaction is not started in database '%s'"
inline constexpr int32_t kCannotStartTransactionOnlyDisk = 10831;  // "Cannot start transaction. Only disk databases are allowed for this"
inline constexpr int32_t kInsideTransactionInDeleteTable = 10838;
inline constexpr int32_t kInsideTransactionInRenameTable = 10839;
inline constexpr int32_t kOperationNotSupportedInCreateDatabase = 10888;  // "Error - operation is not supported"
inline constexpr int32_t kOperationNotSupportedInDeleteDatabase = 10889;  // "Error - operation is not supported"
inline constexpr int32_t kOperationNotSupportedInRenameDatabase = 10890;  // "Error - operation is not supported"
inline constexpr int32_t kInsideTransactionInRenameField = 11165;
inline constexpr int32_t kNilPointerOccuredInFlushFileBuffers = 11235;  // "Nil pointer occured"
inline constexpr int32_t kNilPointerOccuredInOpenDatabase = 11245;  // "Nil pointer occured"
inline constexpr int32_t kEngineSessionDatabaseNotFound = 11246;  // "Database '%s' not found"
inline constexpr int32_t kAllTablesStreamCountWrite = 11339;
inline constexpr int32_t kSaveAllTablesWithoutDatabase = 11340;  // "Nil pointer occured"
inline constexpr int32_t kLoadAllTablesWithoutDatabase = 11341;  // "Nil pointer occured"
inline constexpr int32_t kAllTablesStreamCountRead = 11342;
inline constexpr int32_t kCannotFindIndexIDInFindIndex = 11384;  // "Cannot find index by ID = %d"
inline constexpr int32_t kCursorDistinctNotSupported = 11393;  // "Error - operation is not supported"
inline constexpr int32_t kCursorFindOrCreateIndexNotSupported = 11394;  // "Error - operation is not supported"
inline constexpr int32_t kTableNotFoundTableInDeleteConstraint = 11484;  // "Table not found, table name = %s"
inline constexpr int32_t kTableNotOpenedExclusiveMode = 11486;  // "Error - table '%s' is not opened in exclusive mode"
inline constexpr int32_t kCreatingTableHandle = 20001;  // "Error creating table handle"
inline constexpr int32_t kInvalidSessionName = 20002;  // "Invalid session name '%s'"
inline constexpr int32_t kFieldNotCurrentIndex = 20019;  // "Field %s is not in the current index"
inline constexpr int32_t kAddIndexInvalidName = 20046;  // "Cannot find index field '%s'"
inline constexpr int32_t kAddIndexFieldNotFound = 20047;  // "Cannot find index field '%s'"
inline constexpr int32_t kInvalidIndexName = 20048;  // "Invalid index name '%s'"
inline constexpr int32_t kIndexDefWithoutFields = 20049;  // "Cannot find index field '%s'"
inline constexpr int32_t kIndexDefFieldNotFound = 20050;  // "Cannot find index field '%s'"
inline constexpr int32_t kCannotCreateDatabaseDatabaseAlready = 20092;  // "Cannot create database. Database is already open"
inline constexpr int32_t kUnsupportedVariantTypeInSetDataAsVariant = 30113;  // "Unsupported Variant Type %s"
inline constexpr int32_t kUnsupportedVariantTypeInGetDataAsVariant = 30114;  // "Unsupported Variant Type %s"
inline constexpr int32_t kPrepareOnOpenDataset = 30141;
inline constexpr int32_t kNoSQLStatementToPrepare = 30142;
inline constexpr int32_t kCursorNotOpen = 30408;  // "Table is not opened, table name = %s"

}  // namespace kestrin::codes
