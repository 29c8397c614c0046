// SPDX-License-Identifier: MIT
#pragma once

#include "message.h"

#include <QString>

#include <exception>
#include <stdexcept>
#include <utility>

// Runs the body of an event handler. A failure inside it ends the handler
// there and is shown to the user; the event loop goes on. No exception
// leaves a handler into Qt.
//
// `recover`, when given, runs after a failure and before the error is
// shown, to leave the window in a state that does not fail again at once;
// what it returns (what it did) is added to the error's text.
template <class THandlerBody, class TRecovery>
void Guarded(THandlerBody&& body, TRecovery&& recover) noexcept
{
    try {
        body();
    } catch (const std::exception& error) {
        ShowException(error, recover());
    } catch (...) {
        ShowException(std::runtime_error("Unknown error"), recover());
    }
}

template <class THandlerBody>
void Guarded(THandlerBody&& body) noexcept
{
    Guarded(std::forward<THandlerBody>(body), [] { return QString(); });
}
