// Reads arbitrary bytes as a query's stored parameters ("ParamData").  A
// stream that does not read must raise an engine error and leave the
// query's parameters as they were; one that reads must write out and read
// back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "db/sql/KestrinSQLParams.h"
#include "db/storage/streams/KestrinStream.h"
#include "db/values/KestrinException.h"
#include "kestrin/KestrinQuery.h"

namespace {

std::string Bytes(kestrin::TKestrinMemoryStream& stream) {
  return std::string(reinterpret_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.GetSize()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kestrin::TKestrinQuery query;
  query.SetSQL("select 1 from T where a = :keep");
  query.ParamByName("keep")->SetDataAsSignedInt32(7);
  kestrin::TKestrinMemoryStream in;
  in.Write(data, static_cast<int64_t>(size));
  in.SetPosition(0);
  try {
    query.ReadParamData(in);
  } catch (const kestrin::EKestrinException&) {
    if (query.GetParamsCount() != 1 || query.ParamByName("keep")->GetDataAsString() != "7") std::abort();
    return 0;
  }
  kestrin::TKestrinMemoryStream out;
  query.WriteParamData(out);
  out.SetPosition(0);
  kestrin::TKestrinQuery again;
  again.ReadParamData(out);
  kestrin::TKestrinMemoryStream outAgain;
  again.WriteParamData(outAgain);
  if (Bytes(out) != Bytes(outAgain)) std::abort();
  return 0;
}
