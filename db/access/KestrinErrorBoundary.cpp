// Translation of escaping errors into the engine exception.
#include "db/access/KestrinErrorBoundary.h"

#include <exception>

namespace kestrin {

void RethrowAsKestrinException() {
  try {
    throw;
  } catch (const EKestrinException&) {
    throw;
  } catch (const std::exception& e) {
    throw EKestrinException::WithMessage(0, e.what());
  }
}

}  // namespace kestrin
