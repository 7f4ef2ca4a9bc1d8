// Translation of escaping errors into the engine exception.
#include "db/access/KestrinErrorBoundary.h"

#include <exception>

#include "db/values/KestrinForeignErrors.h"

namespace kestrin {

void RethrowAsKestrinException() {
  try {
    throw;
  } catch (const EKestrinException&) {
    throw;
  } catch (const std::exception& e) {
    throw KestrinErrorFromForeign(e);
  }
}

}  // namespace kestrin
