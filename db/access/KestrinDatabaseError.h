// The component layer's plain database error: raised for state and naming
// misuse of datasets, data sources, sessions and databases ("Cannot perform
// this operation on a closed dataset", "Field 'X' not found").  Its message
// is the text alone, without a native-error suffix, and its native error is
// 0; it is an EKestrinException, so callers handle one error type.
#pragma once

#include <string_view>

#include "db/values/KestrinException.h"

namespace kestrin {

class EKestrinDatabaseError : public EKestrinException {
 public:
  // Message: `format` with `args` filled in (the engine's message format;
  // the format and " Arguments are invalid!" when they do not fit).
  template <typename... Args>
  explicit EKestrinDatabaseError(std::string_view format, const Args&... args)
      : EKestrinException(0, FormatOrFallback(format, {ToArg(args)...}), TMessageAsIs{}) {}
};

// The plain errors' texts, shared by every component.
inline constexpr std::string_view SDataSetClosed = "Cannot perform this operation on a closed dataset";
inline constexpr std::string_view SDataSetOpen = "Cannot perform this operation on an open dataset";
inline constexpr std::string_view SDataSetEmpty = "Cannot perform this operation on an empty dataset";
inline constexpr std::string_view SNotEditing = "Dataset not in edit or insert mode";
inline constexpr std::string_view SDataSetReadOnly = "Cannot modify a read-only dataset";
inline constexpr std::string_view SFieldNotFound = "Field '%s' not found";
inline constexpr std::string_view SDuplicateFieldName = "Duplicate field name '%s'";
inline constexpr std::string_view SFieldIndexError = "Field index out of range";
inline constexpr std::string_view SRecordNotFound = "Record not found";
inline constexpr std::string_view SBookmarkOfOtherDataSet = "Bookmark belongs to another dataset";
inline constexpr std::string_view SCircularDataLink = "Circular datalinks are not allowed";
inline constexpr std::string_view SFieldReadOnly = "Field '%s' cannot be modified";

}  // namespace kestrin
