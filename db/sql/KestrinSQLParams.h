// Named query parameters: the values a query component hands to the SQL
// lexer, which copies them into the ":name" tokens of the text.  A
// parameter is a variant with a name; the list owns its parameters.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "db/values/KestrinVariant.h"

namespace kestrin {

class TKestrinStream;

class TKestrinSQLParam : public TKestrinVariant {
 public:
  TKestrinSQLParam() = default;

  // As the variant's Assign; also takes the name when `source` is a
  // parameter.
  void Assign(const TKestrinVariant& source, bool copyData) override;
  // Stream form: name length (32 bits), the name's bytes, then the
  // variant's stream form.  Write errors 11192 (length) and 11193 (name),
  // read errors 11190 and 11191; a failed load leaves the parameter null.
  void LoadFromStream(TKestrinByteStream& stream) override;
  void SaveToStream(TKestrinByteStream& stream) const override;

  std::string Name;
};

class TKestrinSQLParams {
 public:
  TKestrinSQLParams() = default;
  TKestrinSQLParams(const TKestrinSQLParams&) = delete;
  TKestrinSQLParams& operator=(const TKestrinSQLParams&) = delete;

  int32_t GetCount() const { return static_cast<int32_t>(params_.size()); }
  // The i-th parameter (0-based); std::out_of_range outside the list.
  TKestrinSQLParam* GetValue(int32_t i) const { return params_.at(static_cast<size_t>(i)).get(); }
  // Replaces (and frees) the i-th parameter; std::out_of_range outside.
  void SetValue(int32_t i, std::unique_ptr<TKestrinSQLParam> param);
  // Appends a new null, untyped parameter and returns it.
  TKestrinSQLParam* AddCreated();
  // Deep copy: one new parameter per parameter of `source`, with a copy of
  // its value and name.
  void Assign(const TKestrinSQLParams& source);
  void Clear() { params_.clear(); }
  // The first parameter named `name` ignoring letter case, or null.
  TKestrinSQLParam* GetParamByName(std::string_view name) const;

  // Stream form: count (32 bits), then each parameter.  Errors 11189
  // (writing the count) and 11188 (reading it), then the parameters' own.
  // A negative count is damage (11188).  A failed load leaves the list
  // empty.
  void SaveToStream(TKestrinStream& stream) const;
  void LoadFromStream(TKestrinStream& stream);

 private:
  std::vector<std::unique_ptr<TKestrinSQLParam>> params_;
};

}  // namespace kestrin
