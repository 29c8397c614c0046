// SPDX-License-Identifier: MIT
#include <atspi/atspi.h>

#include "accessible.h"

#include <QDebug>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace {

// A call's GError, said as a warning and freed; whether there was one.
bool Failed(GError* error, const char* what)
{
    if (!error)
        return false;
    // The message belongs to the error, so it is printed before the error is freed.
    qWarning("AT-SPI: %s failed: %s", what, error->message);
    g_error_free(error);
    return true;
}

// A string that libatspi handed over, freed.
QString Taken(gchar* text)
{
    // The text is copied before it is freed. A null pointer passes through as a null QString,
    // since g_free does nothing with null.
    const QString taken = QString::fromUtf8(text);
    g_free(text);
    return taken;
}

} // namespace

TAccessible::~TAccessible()
{
    if (fObject)
        g_object_unref(fObject);
}

TAccessible::TAccessible(const TAccessible& other)
    : fObject(other.fObject)
{
    // Each copy holds a reference of its own, which its destructor gives back.
    if (fObject)
        g_object_ref(fObject);
}

TAccessible& TAccessible::operator=(const TAccessible& other)
{
    // The copy takes its reference before the old object is released at the end of the scope, so
    // assigning an object to itself does not drop its last reference.
    TAccessible copy(other);
    std::swap(fObject, copy.fObject);
    return *this;
}

// The source is left null, so only one of the two destructors releases the reference.
TAccessible::TAccessible(TAccessible&& other) noexcept
    : fObject(std::exchange(other.fObject, nullptr))
{
}

TAccessible& TAccessible::operator=(TAccessible&& other) noexcept
{
    // The old object goes to `other`, and is released when that is destroyed or assigned again.
    std::swap(fObject, other.fObject);
    return *this;
}

TAccessible TAccessible::Desktop()
{
    return TAccessible(atspi_get_desktop(0));
}

QString TAccessible::Name() const
{
    GError* error = nullptr;
    // Taken runs before the error is looked at, so whatever string came back is freed on failure
    // too.
    const QString name = Taken(atspi_accessible_get_name(fObject, &error));
    return Failed(error, "reading a name") ? QString() : name;
}

QString TAccessible::Description() const
{
    GError* error = nullptr;
    const QString description = Taken(atspi_accessible_get_description(fObject, &error));
    return Failed(error, "reading a description") ? QString() : description;
}

int TAccessible::Role() const
{
    GError* error = nullptr;
    const AtspiRole role = atspi_accessible_get_role(fObject, &error);
    return Failed(error, "reading a role") ? ATSPI_ROLE_INVALID : role;
}

QString TAccessible::RoleName() const
{
    GError* error = nullptr;
    const QString name = Taken(atspi_accessible_get_role_name(fObject, &error));
    return Failed(error, "reading a role's name") ? QString() : name;
}

std::vector<TAccessible> TAccessible::Children() const
{
    std::vector<TAccessible> children;
    GError* error = nullptr;
    const gint count = atspi_accessible_get_child_count(fObject, &error);
    if (Failed(error, "counting children"))
        return children;
    for (gint i = 0; i < count; ++i) {
        // `error` is null at the start of each pass, because any failure returns. One unreadable
        // child empties the whole list, so a caller does not take part of it for all; a null child
        // without an error is only skipped.
        TAccessible child(atspi_accessible_get_child_at_index(fObject, i, &error));
        if (Failed(error, "reading a child"))
            return {};
        if (!child.IsNull())
            children.push_back(std::move(child));
    }
    return children;
}

TAccessible TAccessible::Find(int role, const QString& name) const
{
    // The objects still to look at, the next one last: each one's children
    // before the siblings that follow it.
    std::vector<TAccessible> toSee = Children();
    // Reversed because the next object is taken from the back. With children A and B, and A1 and
    // A2 under A, the list goes from B, A to B, A2, A1, and the visits run A, A1, A2, B.
    std::reverse(toSee.begin(), toSee.end());
    while (!toSee.empty()) {
        const TAccessible next = std::move(toSee.back());
        toSee.pop_back();
        // The name is asked for only where the role matches, which spares a call for the other
        // objects.
        if (next.Role() == role && next.Name() == name)
            return next;
        const std::vector<TAccessible> children = next.Children();
        toSee.insert(toSee.end(), children.rbegin(), children.rend());
    }
    return {};
}

unsigned TAccessible::ProcessId() const
{
    GError* error = nullptr;
    const guint id = atspi_accessible_get_process_id(fObject, &error);
    // 0 stands for a failed read, and matches no running program's id.
    return Failed(error, "reading a process id") ? 0 : id;
}

std::optional<QRect> TAccessible::Extents() const
{
    AtspiComponent* component = atspi_accessible_get_component_iface(fObject);
    if (!component) {
        qWarning("AT-SPI: the object has no Component interface");
        return std::nullopt;
    }
    GError* error = nullptr;
    AtspiRect* rect = atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, &error);
    // The interface came with its own reference, given back here before any return.
    g_object_unref(component);
    // Failed comes first so that an error is reported and freed even when there is no rectangle.
    if (Failed(error, "reading extents") || !rect)
        return std::nullopt;
    const QRect extents(rect->x, rect->y, rect->width, rect->height);
    g_free(rect);
    return extents;
}

bool TAccessible::HasState(int state) const
{
    AtspiStateSet* states = atspi_accessible_get_state_set(fObject);
    // A state set that could not be had counts as not holding the state.
    const bool has = states && atspi_state_set_contains(states, AtspiStateType(state));
    if (states)
        g_object_unref(states);
    return has;
}

QStringList TAccessible::Actions() const
{
    QStringList names;
    AtspiAction* action = atspi_accessible_get_action_iface(fObject);
    if (!action)
        return names;
    GError* error = nullptr;
    gint count = atspi_action_get_n_actions(action, &error);
    // No early return here: with a count of 0 the loop is passed over and `action` is still
    // released.
    if (Failed(error, "counting actions"))
        count = 0;
    for (gint i = 0; i < count; ++i) {
        const QString name = Taken(atspi_action_get_action_name(action, i, &error));
        // Stopping at the first failure, not skipping it, keeps each name at its action's index,
        // which DoAction takes.
        if (Failed(error, "reading an action's name"))
            break;
        names << name;
    }
    g_object_unref(action);
    return names;
}

bool TAccessible::DoAction(int index) const
{
    AtspiAction* action = atspi_accessible_get_action_iface(fObject);
    if (!action) {
        qWarning("AT-SPI: the object has no Action interface");
        return false;
    }
    GError* error = nullptr;
    const bool done = atspi_action_do_action(action, index, &error);
    g_object_unref(action);
    // Failed is asked first, so an error is freed whatever `done` says.
    return !Failed(error, "doing an action") && done;
}

void TAccessible::ReadWithoutCache() const
{
    // Clearing drops what is already held; the mask then governs what is kept from later reads.
    atspi_accessible_clear_cache(fObject);
    atspi_accessible_set_cache_mask(fObject, ATSPI_CACHE_NONE);
}
