// SPDX-License-Identifier: MIT
#pragma once

// An object on the AT-SPI desktop as libatspi hands it to a screen reader,
// read the way one reads it: its role, name and description, its children,
// its place on the screen, its actions. A call that fails gives an empty
// value and a warning that says why.

#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// libatspi's header, and GLib's with it, stays out of here.
struct _AtspiAccessible;

class TAccessible {
public:
    TAccessible() = default;
    // Takes over a reference that libatspi handed out.
    explicit TAccessible(_AtspiAccessible* owned)
        : fObject(owned)
    {
    }
    ~TAccessible();
    TAccessible(const TAccessible& other);
    TAccessible& operator=(const TAccessible& other);
    TAccessible(TAccessible&& other) noexcept;
    TAccessible& operator=(TAccessible&& other) noexcept;

    // The desktop, whose children are the applications that registered.
    static TAccessible Desktop();

    bool IsNull() const { return fObject == nullptr; }

    QString Name() const;
    QString Description() const;
    int Role() const; // an AtspiRole
    QString RoleName() const;
    std::vector<TAccessible> Children() const;
    // The first descendant, depth first, with this role and name; null if none.
    TAccessible Find(int role, const QString& name) const;
    unsigned ProcessId() const;
    // Through the Component interface, in screen coordinates.
    std::optional<QRect> Extents() const;
    // Whether its state set holds the state (an AtspiStateType).
    bool HasState(int state) const;
    // The names of its actions, by index.
    QStringList Actions() const;
    bool DoAction(int index) const;
    // From now on, every value of this application's objects is asked of
    // the application when it is read; libatspi keeps none of them, nor
    // what events told it. For an application or the desktop.
    void ReadWithoutCache() const;

private:
    _AtspiAccessible* fObject = nullptr;
};
