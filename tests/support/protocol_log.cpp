// SPDX-License-Identifier: MIT
#include "protocol_log.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

namespace {

// One line of the log: a request of the client's, written with an arrow,
// or an event it took, on an object given by its interface and id, with
// the message's arguments as written. libwayland 1.21 writes
//   [ 574246.306]  -> xdg_toplevel@39.set_title("KTW305")
//   [ 574249.417] wl_keyboard@7.enter(32, wl_surface@35, array[0])
// and libwayland 1.23 names an object with '#' where 1.21 has '@', and puts
// the name of the event queue after the time, where the queue has one:
//   [1025560.985] {Default Queue}  -> xdg_toplevel#37.set_title("KTW305")
//   [1025562.730] {Default Queue} wl_keyboard#16.enter(33, wl_surface#33, array[0])
//   [ 544737.104]  -> wl_surface#18.frame(new id wl_callback#23)
struct TMessage {
    bool Request = false;
    QString Interface;
    int Id = 0;
    QString Name;
    QString Arguments;
};

std::optional<TMessage> Parse(const QString& line)
{
    static const QRegularExpression message(
        QStringLiteral(R"(^\[[\d. ]+\] (?:\{[^}]*\} )?( -> )?(\w+)[@#](\d+)\.(\w+)\((.*)\)\s*$)"));
    const QRegularExpressionMatch match = message.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    return TMessage{match.hasCaptured(1), match.captured(2), match.captured(3).toInt(), match.captured(4),
                    match.captured(5)};
}

// A size written as its two arguments, "387, 409"; invalid if it is not one.
QSize Size(const QString& arguments)
{
    const QStringList list = arguments.split(QStringLiteral(", "));
    bool width = false;
    bool height = false;
    const QSize size(list.value(0).toInt(&width), list.value(1).toInt(&height));
    return list.size() == 2 && width && height ? size : QSize();
}

// The id of the object of `interface` that the argument at `index` names,
// as "wl_surface@16", or "new id xdg_surface@18" for one the message makes
// (with '#' from libwayland 1.23); 0 for nil or an object of another
// interface.
int ObjectIn(const QString& arguments, int index, QLatin1String interface)
{
    static const QRegularExpression object(QStringLiteral(R"(^(?:new id )?(\w+)[@#](\d+)$)"));
    const QStringList list = arguments.split(QStringLiteral(", "));
    if (index >= list.size())
        return 0;
    const QRegularExpressionMatch match = object.match(list.at(index));
    return match.hasMatch() && match.captured(1) == interface ? match.captured(2).toInt() : 0;
}

} // namespace

void TProtocolLog::Update()
{
    // Opened anew each time: an open file would keep the size it had.
    QFile file(fPath);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(fRead))
        return;
    const QByteArray added = file.readAll();
    fRead += added.size();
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
    std::copy_if(fToplevels.begin(), fToplevels.end(), std::back_inserter(open),
                 [&](const TToplevel& toplevel) { return !toplevel.Destroyed && toplevel.Title == title; });
    return open;
}

TToplevel* TProtocolLog::Live(int id)
{
    const auto it = std::find_if(fToplevels.rbegin(), fToplevels.rend(),
                                 [id](const TToplevel& toplevel) { return toplevel.Id == id; });
    return it == fToplevels.rend() || it->Destroyed ? nullptr : &*it;
}

void TProtocolLog::Read(const QString& line)
{
    const std::optional<TMessage> parsed = Parse(line);
    if (!parsed)
        return;
    const TMessage& message = *parsed;
    const auto is = [&](bool request, const char* interface, const char* name) {
        return message.Request == request && message.Interface == QLatin1String(interface)
            && message.Name == QLatin1String(name);
    };
    const auto object = [&](int index, const char* interface) {
        return ObjectIn(message.Arguments, index, QLatin1String(interface));
    };
    if (is(true, "xdg_wm_base", "get_xdg_surface")) {
        fSurfaceOfXdgSurface[object(0, "xdg_surface")] = object(1, "wl_surface");
    } else if (is(true, "xdg_surface", "get_toplevel")) {
        TToplevel toplevel;
        toplevel.Id = object(0, "xdg_toplevel");
        toplevel.Surface = fSurfaceOfXdgSurface[message.Id];
        toplevel.XdgSurface = message.Id;
        fToplevels.push_back(toplevel);
    } else if (is(true, "xdg_surface", "set_window_geometry")) {
        // Its x and y, then the size.
        const auto it = std::find_if(fToplevels.rbegin(), fToplevels.rend(), [&](const TToplevel& toplevel) {
            return toplevel.XdgSurface == message.Id && !toplevel.Destroyed;
        });
        if (it != fToplevels.rend())
            it->Geometry = Size(message.Arguments.section(QStringLiteral(", "), 2));
    } else if (is(false, "wl_keyboard", "enter")) {
        fKeyboard = object(1, "wl_surface");
    } else if (is(false, "wl_keyboard", "leave")) {
        if (fKeyboard == object(1, "wl_surface"))
            fKeyboard = 0;
    } else if (message.Request && message.Interface == QLatin1String("xdg_toplevel")) {
        TToplevel* toplevel = Live(message.Id);
        if (!toplevel)
            return;
        QString argument = message.Arguments;
        if (argument.startsWith(QLatin1Char('"')) && argument.endsWith(QLatin1Char('"')))
            argument = argument.mid(1, argument.size() - 2);
        if (message.Name == QLatin1String("set_title"))
            toplevel->Title = argument;
        else if (message.Name == QLatin1String("set_app_id"))
            toplevel->AppId = argument;
        else if (message.Name == QLatin1String("set_parent"))
            toplevel->Parent = object(0, "xdg_toplevel");
        else if (message.Name == QLatin1String("set_min_size"))
            toplevel->MinimumSize = Size(argument);
        else if (message.Name == QLatin1String("destroy"))
            toplevel->Destroyed = true;
    }
}
