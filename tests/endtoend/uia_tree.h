// SPDX-License-Identifier: MIT
#pragma once

// A window of the Windows program as a screen reader reads it on Windows,
// through UI Automation: read under Wine by the reader of the Windows
// build (tests/windows/uia_tree.cpp), which also presses keys there, as a
// person at the keyboard does. The reader runs in the Wine prefix and on
// the display of the desktop it is given.

#include "window_system.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

// One element of the tree, as the reader prints it.
struct TUiaElement {
    int Depth = 0;
    QString Type; // Window, Image, Button, Text, or the control type's number
    QRect Place;  // on the screen
    bool Focused = false;
    QString Name;
    QString Description;

    // For a message: `Button "Quit" at (296, 418), 75 x 25`.
    QString Said() const;
};

// The elements of a window, depth first: the window, then under each
// element the ones it holds.
class TUiaTree {
public:
    explicit TUiaTree(std::vector<TUiaElement> elements)
        : fElements(std::move(elements))
    {
    }
    static constexpr std::size_t cNone = std::size_t(-1);

    const TUiaElement& operator[](std::size_t i) const { return fElements[i]; }
    // The first element of the type with that name under `under` (the
    // window: 0); cNone if there is none.
    std::size_t Find(const QString& type, const QString& name, std::size_t under = 0) const;
    // The elements that `parent` holds itself.
    std::vector<std::size_t> Children(std::size_t parent) const;
    // The elements that say they have the keyboard focus: the control that
    // has it, and a top-level window that is active.
    std::vector<std::size_t> Focused() const;
    // Every element, or those given, one a line, indented by its depth,
    // for a message.
    QString Said() const;
    QString Said(const std::vector<std::size_t>& elements) const;

private:
    std::vector<TUiaElement> fElements;
};

class TUiaReader {
public:
    // The reader at `path`, started with `wine` on `desktop`.
    TUiaReader(QString path, QString wine, TWindowSystem& desktop)
        : fPath(std::move(path))
        , fWine(std::move(wine))
        , fDesktop(desktop)
    {
    }

    // The tree of the top-level window with that title; none, with the
    // reason, if it is not there or cannot be read.
    std::optional<TUiaTree> Read(const QString& title, QString* why) const;
    // Brings that window to the foreground, and presses the keys ("tab",
    // "space", "return", "escape") in it in turn.
    bool Press(const QString& title, const QStringList& keys, QString* why) const;

private:
    bool Run(const QStringList& arguments, QString* why) const;

    QString fPath;
    QString fWine;
    TWindowSystem& fDesktop;
};
