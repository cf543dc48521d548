// The error number a statement fails with, for the tests of the document layer.
#pragma once

#include <functional>

#include "engine/errors.h"

namespace vellicor::test {

// The number of the run-time error that f raises; 0 when it raises none.
inline int RunErrorCodeOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const RunError& e) {
    return e.Code();
  }
  return 0;
}

}  // namespace vellicor::test
