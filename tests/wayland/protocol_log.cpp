// SPDX-License-Identifier: MIT
#include "protocol_log.h"

#include <QFile>
#include <QRegularExpression>

// Turns a growing protocol log into a list of top-level windows and the surface that has the
// keyboard. Update takes the bytes added since its last call, cuts them into complete lines and
// hands each to Read, which matches it against a few patterns and changes the shared state. Open
// answers from that state alone, so Update has to run before newly written lines show. A destroyed
// window keeps its entry and is only marked, which Open and Live both heed.
void TProtocolLog::Update()
{
    // Opened anew each time: an open file would keep the size it had.
    QFile file(fPath);
    // On failure nothing has changed, so the next call tries again from the same offset.
    if (!file.open(QIODevice::ReadOnly) || !file.seek(fRead))
        return;
    const QByteArray added = file.readAll();
    fRead += added.size();
    // Kept as bytes: a line or UTF-8 character cut off by the read waits here until its newline
    // arrives.
    fPartial += added;
    qsizetype end = 0;
    while ((end = fPartial.indexOf('\n')) >= 0) {
        Read(QString::fromUtf8(fPartial.left(end)));
        fPartial.remove(0, end + 1);
    }
}

std::vector<TToplevel> TProtocolLog::Open(const QString& title) const
{
    std::vector<TToplevel> open;
    for (const TToplevel& toplevel : fToplevels)
        if (!toplevel.Destroyed && toplevel.Title == title)
            open.push_back(toplevel);
    return open;
}

TToplevel* TProtocolLog::Live(int id)
{
    // Newest first, as an id can be given out again after a destroy; the latest entry with the id
    // decides.
    for (auto it = fToplevels.rbegin(); it != fToplevels.rend(); ++it)
        if (it->Id == id)
            return it->Destroyed ? nullptr : &*it;
    return nullptr;
}

void TProtocolLog::Read(const QString& line)
{
    // Requests only: "->" before the object; events have none.
    static const QRegularExpression xdgSurface(
        QStringLiteral(R"(-> xdg_wm_base@\d+\.get_xdg_surface\(new id xdg_surface@(\d+), wl_surface@(\d+)\))"));
    static const QRegularExpression created(
        QStringLiteral(R"(-> xdg_surface@(\d+)\.get_toplevel\(new id xdg_toplevel@(\d+)\))"));
    static const QRegularExpression keyboard(
        QStringLiteral(R"(\] wl_keyboard@\d+\.(enter|leave)\(\d+, wl_surface@(\d+))"));
    static const QRegularExpression request(QStringLiteral(R"(-> xdg_toplevel@(\d+)\.(\w+)\((.*)\)\s*$)"));
    if (const QRegularExpressionMatch match = xdgSurface.match(line); match.hasMatch()) {
        fSurfaceOfXdgSurface[match.captured(1).toInt()] = match.captured(2).toInt();
        return;
    }
    if (const QRegularExpressionMatch match = created.match(line); match.hasMatch()) {
        fToplevels.push_back(
            {match.captured(2).toInt(), {}, {}, fSurfaceOfXdgSurface[match.captured(1).toInt()], 0, false});
        return;
    }
    if (const QRegularExpressionMatch match = keyboard.match(line); match.hasMatch()) {
        const int surface = match.captured(2).toInt();
        if (match.captured(1) == QLatin1String("enter"))
            fKeyboard = surface;
        else if (fKeyboard == surface)
            fKeyboard = 0;
        return;
    }
    const QRegularExpressionMatch match = request.match(line);
    if (!match.hasMatch())
        return;
    TToplevel* toplevel = Live(match.captured(1).toInt());
    if (!toplevel)
        return;
    const QString name = match.captured(2);
    QString argument = match.captured(3);
    if (argument.startsWith(QLatin1Char('"')) && argument.endsWith(QLatin1Char('"')))
        argument = argument.mid(1, argument.size() - 2);
    // For set_parent, 13 is the length of "xdg_toplevel@", so "xdg_toplevel@19" gives 19; an
    // argument without that prefix gives 0, no parent.
    if (name == QLatin1String("set_title"))
        toplevel->Title = argument;
    else if (name == QLatin1String("set_app_id"))
        toplevel->AppId = argument;
    else if (name == QLatin1String("set_parent"))
        toplevel->Parent = argument.startsWith(QLatin1String("xdg_toplevel@")) ? argument.mid(13).toInt() : 0;
    else if (name == QLatin1String("destroy"))
        toplevel->Destroyed = true;
}
