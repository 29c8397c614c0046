// SPDX-License-Identifier: MIT
// KTW305 from outside on a Wayland desktop: the built program as a client
// of weston, which the test starts on an X server of its own. Input goes in
// through that X server and reaches the program through weston; what the
// program shows is read from the X server's screen, wherever weston put the
// window, and what it asked of weston from its protocol log. The cases of
// outside_cases.h, which run on X too, and those of Wayland alone.

#include "expected.h"
#include "launched_program.h"
#include "outside_cases.h"
#include "protocol_log.h"
#include "wayland_window_system.h"

#include <QtTest>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

class TestWayland : public TOutsideCases {
    Q_OBJECT

public:
    TestWayland()
        : TOutsideCases(std::make_unique<TWaylandWindowSystem>(TWaylandWindowSystem::TOptions{}))
        , fWayland(static_cast<TWaylandWindowSystem&>(*fDesktop))
    {
    }

protected:
    void CheckWindowAtStart() override;
    void CheckBoxAtOpen(const QRect& area) override;

private slots:
    void onlyOnX_data();
    void onlyOnX();
    void sharpAtScaleTwo();
    void takesTheConnectionHandedOver();

private:
    TWaylandWindowSystem& fWayland;
};

void TestWayland::CheckWindowAtStart()
{
    // The caption and the desktop entry that the window belongs to go to
    // the compositor as the top-level's title and app id.
    const TToplevel main = fWayland.MainToplevel().value_or(TToplevel());
    QVERIFY2(main.Id != 0, "no top-level window titled with the caption");
    QCOMPARE(main.AppId, QStringLiteral("ktw305"));
    QCOMPARE(main.Parent, 0);
    // The least size it asks for: that of its controls, and with Qt 6.8
    // what Qt's decoration adds, as the window's geometry holds it. Qt 6.4
    // asks for the controls' size alone, which a compositor takes for the
    // window's with its decoration.
    const QSize decoration = QT_VERSION >= QT_VERSION_CHECK(6, 8, 0) ? main.Geometry - Expected::cWindowSize
                                                                     : QSize(0, 0);
    QCOMPARE(main.MinimumSize, Expected::cWindowMinimumSize + decoration);
}

void TestWayland::CheckBoxAtOpen(const QRect&)
{
    // The box is a top-level of its own, transient for the main window.
    const TToplevel main = fWayland.MainToplevel().value_or(TToplevel());
    QVERIFY(main.Id != 0);
    const std::vector<TToplevel> boxes = fWayland.Boxes();
    QCOMPARE(boxes.size(), std::size_t(1));
    QCOMPARE(boxes.front().Parent, main.Id);
}

void TestWayland::onlyOnX_data()
{
    QTest::addColumn<QString>("why");
    // A Wayland client is not told where the compositor puts its windows,
    // nor can it put them anywhere itself.
    QTest::newRow("the window's position") << QStringLiteral("the compositor places the window");
    QTest::newRow("the frame around the client area")
        << QStringLiteral("the client draws its own decoration, and knows no frame of the compositor's");
    QTest::newRow("the places a screen reader reads")
        << QStringLiteral("a screen reader's places are screen positions, which a client cannot know");
}

void TestWayland::onlyOnX()
{
    QFETCH(QString, why);
    QSKIP(qPrintable(QStringLiteral("Only on X: ") + why));
}

void TestWayland::sharpAtScaleTwo()
{
    // An output of scale 2, on a desktop of its own: the program draws at
    // twice the pixels, each board pixel a block of 2 x 2 of its colour.
    TWaylandWindowSystem desktop({.Scale = 2});
    QString why;
    QVERIFY2(desktop.Start(&why), qPrintable(why));
    TLaunchedProgram program(desktop);
    QVERIFY2(program.Launch(&why, fUnderTest), qPrintable(why));
    const QString difference = program.Board().DifferenceFromStart();
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestWayland::takesTheConnectionHandedOver()
{
    // In a Wayland session whose compositor handed the program a connection
    // of its own, with no display to look up by name.
    QString why;
    QVERIFY2(Launch(&why, {.HandedOver = true}), qPrintable(why));
    const QString difference = fProgram.Board().DifferenceFromStart();
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

QTEST_GUILESS_MAIN(TestWayland)
#include "tst_wayland.moc"
