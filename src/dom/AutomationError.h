#pragma once

#include "store/AppError.h"

namespace dom {

// A failed call into a page: a missing element, a handle whose page has gone, a script
// error (with the engine's own message), a page that does not answer in time.
class AutomationError : public AppError {
public:
    using AppError::AppError;
};

} // namespace dom
