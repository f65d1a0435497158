#pragma once

#include "store/AppError.h"

#include <QString>

// The message of the AppError that `action` raises; empty when it raises none.
template <typename F> QString ErrorOf(F action) {
    try {
        action();
    } catch (const AppError& error) {
        return error.Message();
    }
    return {};
}
