#pragma once

#include "message.h"

#include <exception>
#include <stdexcept>

// Runs the body of an event handler. A failure inside it ends the handler
// there and is shown to the user; the event loop goes on. No exception
// leaves a handler into Qt.
template <class THandlerBody>
void Guarded(THandlerBody&& body) noexcept
{
    try {
        body();
    } catch (const std::exception& error) {
        ShowException(error);
    } catch (...) {
        ShowException(std::runtime_error("Unknown error"));
    }
}
