// SPDX-License-Identifier: MIT
// The reader of the program's Wayland protocol log on its own, on lines
// copied from the logs of the program on weston: the main window, then its
// box opened over it and closed again, as each version of libwayland writes
// them. Among them are lines the reader is to pass over: an event on a
// top-level, and requests it does not follow; libwayland 1.23 writes no
// queue's name in a line of a queue without one.

#include "protocol_log.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstddef>
#include <vector>

namespace {

// Replays a recorded session through a real file in two stages and checks what the reader reports
// after each. Every data row holds an opening and a closing list of lines, and Qt Test runs the
// test once per row. The opening is appended, read with Update and checked; then the closing is
// appended to the same file and read by the same reader, so the second stage builds on the state
// left by the first.
const QString cCaption = QStringLiteral("KTW305, ver 18 Jul 18 from example.org");
// This is also the beginning of the main window's caption, so looking up the box relies on Open
// comparing whole titles; a prefix match would find both windows.
const QString cBoxTitle = QStringLiteral("KTW305");

} // namespace

class TestProtocolLog : public QObject {
    Q_OBJECT

private slots:
    // Qt Test ties this to the slot below by the _data suffix and calls it first to fill the
    // table; it is not run as a test itself.
    void windowsAndKeyboard_data();
    void windowsAndKeyboard();
};

void TestProtocolLog::windowsAndKeyboard_data()
{
    // Up to the box having the keyboard, then from its closing on.
    QTest::addColumn<QStringList>("opening");
    QTest::addColumn<QStringList>("closing");
    // The main window is xdg_toplevel 19 on wl_surface 16, the box xdg_toplevel 39 on wl_surface
    // 35. The opening ends with an enter for 35, so the box has the keyboard; the closing destroys
    // 39 and ends with an enter for 16, which gives the keyboard back to the main window.
    QTest::newRow("libwayland 1.21")
        << QStringList{
               QStringLiteral("[1223318.752]  -> xdg_wm_base@17.get_xdg_surface(new id xdg_surface@18, "
                              "wl_surface@16)"),
               QStringLiteral("[1223318.760]  -> xdg_surface@18.get_toplevel(new id xdg_toplevel@19)"),
               QStringLiteral("[1223318.775]  -> xdg_toplevel@19.set_title(\"KTW305, ver 18 Jul 18 from "
                              "example.org\")"),
               QStringLiteral("[1223318.781]  -> xdg_toplevel@19.set_app_id(\"ktw305\")"),
               QStringLiteral("[1223318.790]  -> xdg_toplevel@19.set_min_size(0, 0)"),
               QStringLiteral("[1223318.795]  -> xdg_toplevel@19.set_min_size(387, 409)"),
               QStringLiteral("[1223318.801]  -> xdg_surface@18.set_window_geometry(0, 0, 556, 476)"),
               QStringLiteral("[1223414.184] xdg_toplevel@19.configure(0, 0, array[0])"),
               QStringLiteral("[1223444.781] wl_keyboard@7.enter(8, wl_surface@16, array[0])"),
               QStringLiteral("[1225554.303]  -> xdg_wm_base@17.get_xdg_surface(new id xdg_surface@38, "
                              "wl_surface@35)"),
               QStringLiteral("[1225554.312]  -> xdg_surface@38.get_toplevel(new id xdg_toplevel@39)"),
               QStringLiteral("[1225554.319]  -> xdg_toplevel@39.set_parent(xdg_toplevel@19)"),
               QStringLiteral("[1225554.324]  -> xdg_toplevel@39.set_min_size(292, 72)"),
               QStringLiteral("[1225554.335]  -> xdg_toplevel@39.set_title(\"KTW305\")"),
               QStringLiteral("[1225554.341]  -> xdg_toplevel@39.set_app_id(\"ktw305\")"),
               QStringLiteral("[1225565.794] wl_keyboard@7.leave(34, wl_surface@16)"),
               QStringLiteral("[1225565.822] wl_keyboard@7.enter(35, wl_surface@35, array[0])"),
           }
        << QStringList{
               QStringLiteral("[1228903.907]  -> xdg_toplevel@39.destroy()"),
               QStringLiteral("[1228907.976] wl_keyboard@7.leave(47, nil)"),
               QStringLiteral("[1229849.570] wl_keyboard@7.enter(48, wl_surface@16, array[0])"),
           };
    // The same course of events with other ids: the main window is xdg_toplevel 20 on wl_surface
    // 18, the box xdg_toplevel 37 on wl_surface 33. Here "#" stands between interface and id, and
    // a queue's name, where there is one, comes before the arrow or the object.
    QTest::newRow("libwayland 1.23")
        << QStringList{
               QStringLiteral("[1211337.892] {Default Queue}  -> xdg_wm_base#3.get_xdg_surface(new id "
                              "xdg_surface#19, wl_surface#18)"),
               QStringLiteral("[1211337.906] {Default Queue}  -> xdg_surface#19.get_toplevel(new id "
                              "xdg_toplevel#20)"),
               QStringLiteral("[1211337.926] {Default Queue}  -> xdg_toplevel#20.set_title(\"KTW305, ver 18 "
                              "Jul 18 from example.org\")"),
               QStringLiteral("[1211337.931] {Default Queue}  -> xdg_toplevel#20.set_app_id(\"ktw305\")"),
               QStringLiteral("[1211337.940] {Default Queue}  -> xdg_toplevel#20.set_min_size(387, 409)"),
               QStringLiteral("[1211337.947] {Default Queue}  -> xdg_surface#19.set_window_geometry(0, 0, 556, "
                              "476)"),
               QStringLiteral("[1211345.945] {Default Queue} xdg_toplevel#20.configure(0, 0, array[0])"),
               QStringLiteral("[1211385.717]  -> wl_surface#18.frame(new id wl_callback#23)"),
               QStringLiteral("[1211386.771] {Default Queue} wl_keyboard#16.enter(6, wl_surface#18, array[0])"),
               QStringLiteral("[1213513.788] {Default Queue}  -> xdg_wm_base#3.get_xdg_surface(new id "
                              "xdg_surface#36, wl_surface#33)"),
               QStringLiteral("[1213513.799] {Default Queue}  -> xdg_surface#36.get_toplevel(new id "
                              "xdg_toplevel#37)"),
               QStringLiteral("[1213513.807] {Default Queue}  -> xdg_toplevel#37.set_parent(xdg_toplevel#20)"),
               QStringLiteral("[1213513.827] {Default Queue}  -> xdg_toplevel#37.set_title(\"KTW305\")"),
               QStringLiteral("[1213513.832] {Default Queue}  -> xdg_toplevel#37.set_app_id(\"ktw305\")"),
               QStringLiteral("[1213538.232] {Default Queue} wl_keyboard#16.leave(32, wl_surface#18)"),
               QStringLiteral("[1213538.267] {Default Queue} wl_keyboard#16.enter(33, wl_surface#33, array[0])"),
           }
        << QStringList{
               QStringLiteral("[1216862.891] {Default Queue}  -> xdg_toplevel#37.destroy()"),
               QStringLiteral("[1216868.326] {Default Queue} wl_keyboard#16.leave(45, nil)"),
               QStringLiteral("[1216868.333] {Default Queue} wl_keyboard#16.enter(46, wl_surface#18, array[0])"),
           };
}

void TestProtocolLog::windowsAndKeyboard()
{
    // Name and type have to agree with the addColumn calls, since QFETCH looks the column up by
    // the variable's name.
    QFETCH(QStringList, opening);
    QFETCH(QStringList, closing);
    // Made anew for each row and removed on return, so no row reads lines left by another.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("protocol.log"));
    // The file is closed when the lambda returns, which flushes the lines before Update opens the
    // file itself. The newline at the end matters: without it Update would hold back the last
    // line, in the opening the very enter that gives the box the keyboard. A failed open or write
    // gives false.
    const auto append = [&](const QStringList& lines) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Append)
            && file.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()) > 0;
    };
    // One reader serves both stages, so the second Update goes on at the offset where the first
    // stopped.
    TProtocolLog log(path);

    QVERIFY(append(opening));
    log.Update();
    const std::vector<TToplevel> mains = log.Open(cCaption);
    // A mismatch returns from the test here, so front() is not reached on an empty vector.
    QCOMPARE(mains.size(), std::size_t(1));
    // Refers into mains, a copy of the reader's entries, so it stays valid through the second
    // Update but keeps the values of the first stage.
    const TToplevel& main = mains.front();
    QCOMPARE(main.AppId, QStringLiteral("ktw305"));
    // The log has no set_parent for the main window, so the 0 from its creation stands.
    QCOMPARE(main.Parent, 0);
    QCOMPARE(main.MinimumSize, QSize(387, 409));
    QCOMPARE(main.Geometry, QSize(556, 476));
    const std::vector<TToplevel> boxes = log.Open(cBoxTitle);
    QCOMPARE(boxes.size(), std::size_t(1));
    // Ties the box to the window found above rather than to a fixed number; in the first row both
    // sides are 19.
    QCOMPARE(boxes.front().Parent, main.Id);
    QVERIFY(log.HasKeyboard(boxes.front()));
    QVERIFY(!log.HasKeyboard(main));

    QVERIFY(append(closing));
    log.Update();
    // The reader still has the box's entry, but its destroy request has marked it and Open leaves
    // it out.
    QVERIFY(log.Open(cBoxTitle).empty());
    QCOMPARE(log.Open(cCaption).size(), std::size_t(1));
    // Uses the copy from the first stage, which will do because the main window keeps its surface
    // throughout.
    QVERIFY(log.HasKeyboard(main));
}

// The guiless main sets up a QCoreApplication, so the test needs no display or running compositor.
QTEST_GUILESS_MAIN(TestProtocolLog)
#include "tst_protocol_log.moc"
