// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <exception>

// A modal message box: the application's title as its caption, the text, no
// icon and one OK button, over the program's active window, or over the
// main window when none is active. Returns when the user has closed it;
// events, timer ticks among them, go on being handled meanwhile.
void ShowMessage(const QString& text);

// The same box for an error that ended a handler, with an error icon and
// what went wrong as its text, then what the program did about it, if
// `outcome` says so.
void ShowException(const std::exception& error, const QString& outcome = QString());
