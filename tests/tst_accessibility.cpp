// SPDX-License-Identifier: MIT
// The window as assistive technology reads it, through Qt's accessibility
// interfaces: a window named by its caption, the board as a graphic, and
// every LED that can be seen as a child of it, by its place, with the
// colour the screen shows there; and what a screen reader is told when
// that colour changes.

#include "test_support.h"

#include "board_words.h"
#include "expected.h"
#include "platform/accessibility/accessible.h"

#include <QAccessible>
#include <QPushButton>
#include <QScopeGuard>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// The child of `parent` with the given role; null if none.
QAccessibleInterface* ChildWithRole(QAccessibleInterface* parent, QAccessible::Role role)
{
    for (int i = 0; i < parent->childCount(); ++i)
        if (QAccessibleInterface* child = parent->child(i); child && child->role() == role)
            return child;
    return nullptr;
}

// What follows the ticks, before the board is read.
enum class TAfterTicks : std::uint8_t { Nothing, Redrawn, ErrorBox };

} // namespace

Q_DECLARE_METATYPE(TAfterTicks)

class TestAccessibility : public QObject {
    Q_OBJECT

private slots:
    void windowAndBoard();
    void everyLEDThatShowsIsAChild_data();
    void everyLEDThatShowsIsAChild();
    void everyLEDIsSeenWhereTheBoardIs_data();
    void everyLEDIsSeenWhereTheBoardIs();
    void eachChangeOnTheScreenIsAnnouncedOnce_data();
    void eachChangeOnTheScreenIsAnnouncedOnce();
    void spokenColour_data();
    void spokenColour();
};

void TestAccessibility::windowAndBoard()
{
    auto form = ShowMainWindow();
    QVERIFY(form);

    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form.get());
    QVERIFY(window);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), Expected::cCaption);

    QAccessibleInterface* board = QAccessible::queryAccessibleInterface(form->imgIm);
    QVERIFY(board);
    QCOMPARE(board->parent(), window);
    QCOMPARE(board->role(), QAccessible::Graphic);
    QCOMPARE(board->text(QAccessible::Name), Expected::cBoardName);
    // One sentence that says what the board shows and how it changes, at
    // the tick's period.
    const QString description = board->text(QAccessible::Description);
    QVERIFY2(description.endsWith('.') && description.count('.') == 1 && description.contains("LED"),
             qPrintable(description));
    const QString period = QStringLiteral("every %1 milliseconds").arg(Expected::cTickPeriod);
    QVERIFY2(description.contains(period), qPrintable(description + QStringLiteral(" does not say ") + period));
    QCOMPARE(board->rect(),
             QRect(form->imgIm->mapToGlobal(QPoint()), QSize(Expected::cBoardSize, Expected::cBoardSize)));
    // The board does not join the tab order.
    QVERIFY(!(form->imgIm->focusPolicy() & Qt::TabFocus));

    // The buttons, as before: push buttons named by their captions.
    QStringList buttons;
    for (int i = 0; i < window->childCount(); ++i)
        if (window->child(i)->role() == QAccessible::Button)
            buttons << window->child(i)->text(QAccessible::Name);
    QStringList captions;
    for (const Expected::TButton& button : Expected::cButtons)
        captions << button.Caption;
    buttons.sort();
    captions.sort();
    QCOMPARE(buttons, captions);
    QVERIFY(ChildWithRole(window, QAccessible::Graphic) == board);
}

void TestAccessibility::everyLEDThatShowsIsAChild_data()
{
    QTest::addColumn<int>("ticks");
    QTest::addColumn<TAfterTicks>("after");
    using enum TAfterTicks;
    QTest::newRow("at start") << 0 << Nothing;
    // Eleven ticks store colours at LEDs 0 to 10 and show them at 0 to 4
    // only: what the board holds and what the screen shows differ.
    QTest::newRow("ticks stopped in the middle of a revolution") << 11 << Nothing;
    QTest::newRow("after a redraw") << 11 << Redrawn;
    // The error box over the board, which the failing tick leaves as it
    // was: the two still differ.
    QTest::newRow("after a failing tick's box") << 11 << ErrorBox;
}

void TestAccessibility::everyLEDThatShowsIsAChild()
{
    QFETCH(int, ticks);
    QFETCH(TAfterTicks, after);
    std::vector<std::int32_t> values;
    for (int value = 1; value <= 3 * ticks; ++value)
        values.push_back(7 * value % 255);
    TScriptedRandom random(values);
    auto form = ShowMainWindow();
    QVERIFY(form);
    for (int tick = 0; tick < ticks; ++tick)
        form->Timer1Timer();
    if (after == TAfterTicks::Redrawn) {
        form->DrawAll();
    } else if (after == TAfterTicks::ErrorBox) {
        TMessageBoxHand hand;
        QVERIFY(OpenTickErrorBox(*form, hand));
        QCOMPARE(hand.Seen[0].Text, Expected::cFailingTickBoxText);
        QVERIFY(!form->Timer1->Enabled());
    }
    const bool redrawn = after == TAfterTicks::Redrawn;
    TBoardProbe model(*form);

    QAccessibleInterface* board = QAccessible::queryAccessibleInterface(form->imgIm);
    QVERIFY(board);
    QCOMPARE(board->childCount(), int(Expected::cShownLEDs.size()));
    int storedNotShown = 0;
    for (int i = 0; i < board->childCount(); ++i) {
        QAccessibleInterface* led = board->child(i);
        QVERIFY(led && led->isValid());
        QCOMPARE(led->parent(), board);
        QCOMPARE(board->indexOfChild(led), i);
        const Expected::TShownLED& shownLED = Expected::cShownLEDs[std::size_t(i)];
        QCOMPARE(led->text(QAccessible::Name), QString::fromLatin1(shownLED.Place));
        QVERIFY2(led->role() == QAccessible::Graphic,
                 qPrintable(QStringLiteral("the %1 LED is read as role %2, not as an image")
                                .arg(shownLED.Place)
                                .arg(int(led->role()))));
        const int index = shownLED.LED;
        const QPoint corner = Expected::StartLED(index).Corner;
        const QRect square = Expected::LEDSquare(form->imgIm->mapToGlobal(corner));
        QCOMPARE(led->rect(), square);
        QCOMPARE(board->childAt(square.center().x(), square.center().y()), led);

        // The colour the screen shows, never the one the board holds.
        const std::uint32_t shown = ShownPixel(*form, Expected::LEDMiddle(corner));
        const QString description = led->text(QAccessible::Description);
        QCOMPARE(description.section(' ', 0, 0), Hex(shown));
        QVERIFY2(!description.section(' ', 1).isEmpty(), qPrintable(description));
        storedNotShown += model.Colour(index) != shown;
    }
    // No part is made up beyond the LEDs.
    QVERIFY2(!board->child(board->childCount()), "the board answers for a part one past its last");
    QVERIFY2(!board->child(-1), "the board answers for a part before its first");
    if (ticks == 0)
        for (int i = 0; i < board->childCount(); ++i)
            QCOMPARE(board->child(i)->text(QAccessible::Description),
                     Board::Described(Expected::StartLED(Expected::cShownLEDs[std::size_t(i)].LED).Colour));
    // The row that reads the board mid-revolution must find the two apart.
    QCOMPARE(storedNotShown > 0, ticks > 0 && !redrawn);
}

namespace {

// What becomes of the window before its board is read.
enum class TWindowChange : std::uint8_t { None, Minimised, Restored, Hidden, ShownAgain };

} // namespace

Q_DECLARE_METATYPE(TWindowChange)

void TestAccessibility::everyLEDIsSeenWhereTheBoardIs_data()
{
    // What becomes of the window; and whether the board is then hidden, and
    // off the screen.
    QTest::addColumn<TWindowChange>("change");
    QTest::addColumn<bool>("invisible");
    QTest::addColumn<bool>("offscreen");
    using enum TWindowChange;
    QTest::newRow("shown") << None << false << false;
    QTest::newRow("minimised") << Minimised << false << true;
    QTest::newRow("minimised and restored") << Restored << false << false;
    QTest::newRow("hidden") << Hidden << true << false;
    QTest::newRow("hidden and shown again") << ShownAgain << false << false;
}

void TestAccessibility::everyLEDIsSeenWhereTheBoardIs()
{
    // A screen reader reads only what it is told is showing: the LEDs are
    // where the board is, on the screen or off it.
    QFETCH(TWindowChange, change);
    QFETCH(bool, invisible);
    QFETCH(bool, offscreen);
    auto form = ShowMainWindow();
    QVERIFY(form);
    switch (change) {
    case TWindowChange::None:
        break;
    case TWindowChange::Minimised:
    case TWindowChange::Restored:
        form->showMinimized();
        QTRY_VERIFY(form->isMinimized());
        if (change == TWindowChange::Restored) {
            form->showNormal();
            QTRY_VERIFY(!form->isMinimized());
        }
        break;
    case TWindowChange::Hidden:
    case TWindowChange::ShownAgain:
        form->hide();
        if (change == TWindowChange::ShownAgain) {
            form->show();
            QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        }
        break;
    }

    QAccessibleInterface* board = QAccessible::queryAccessibleInterface(form->imgIm);
    QVERIFY(board);
    const QAccessible::State boardState = board->state();
    QVERIFY2(boardState.invisible == invisible,
             invisible ? "the board says it is shown in a hidden window" : "the board says it is hidden");
    QVERIFY2(boardState.offscreen == offscreen,
             offscreen ? "the board says it is on the screen while minimised" : "the board says it is off the screen");
    QCOMPARE(board->childCount(), int(Expected::cShownLEDs.size()));
    for (int i = 0; i < board->childCount(); ++i) {
        const QAccessible::State state = board->child(i)->state();
        const char* place = Expected::cShownLEDs[std::size_t(i)].Place;
        QVERIFY2(state.invisible == boardState.invisible,
                 qPrintable(QStringLiteral("the %1 LED says it is %2 where the board is %3")
                                .arg(place, state.invisible ? "hidden" : "shown", invisible ? "hidden" : "shown")));
        QVERIFY2(state.offscreen == boardState.offscreen,
                 qPrintable(QStringLiteral("the %1 LED says it is %2 the screen where the board is %3 it")
                                .arg(place, state.offscreen ? "off" : "on", offscreen ? "off" : "on")));
    }
}

namespace {

// What happens to the board, or to the screen reader that follows it.
enum class TStep : std::uint8_t {
    ReaderStarts,
    ReaderStops,
    TopRecoloured,   // the top LED stored in a colour of its own, and the board redrawn
    TopGreenAgain,   // the top LED back to its start colour, and the board redrawn
    Redrawn,         // the board drawn again from what it holds
    RingAfterTheTop, // a tick for each ring LED after the top, which draw them black again
};

// A screen reader starting or stopping, as the window system tells Qt.
void SetReader(bool listening)
{
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(listening);
}

// The description changes that Qt is asked to pass on, by the board's
// children they are about.
std::vector<int> gAnnounced;

void RecordAnnouncement(QAccessibleEvent* event)
{
    if (event->type() == QAccessible::DescriptionChanged)
        gAnnounced.push_back(event->child());
}

} // namespace

Q_DECLARE_METATYPE(TStep)

void TestAccessibility::eachChangeOnTheScreenIsAnnouncedOnce_data()
{
    // The steps; and the LEDs announced in the last, by their places.
    QTest::addColumn<QList<TStep>>("steps");
    QTest::addColumn<QStringList>("announced");
    using enum TStep;
    const QString top = QString::fromLatin1(Expected::cShownLEDs.front().Place);
    QTest::newRow("recoloured") << QList{ReaderStarts, TopRecoloured} << QStringList{top};
    QTest::newRow("recoloured, back to its colour")
        << QList{ReaderStarts, TopRecoloured, TopGreenAgain} << QStringList{top};
    QTest::newRow("redrawn, nothing changed") << QList{ReaderStarts, Redrawn} << QStringList();
    QTest::newRow("recoloured, redrawn, redrawn again")
        << QList{ReaderStarts, TopRecoloured, Redrawn, Redrawn} << QStringList();
    QTest::newRow("ticks that change nothing on the screen") << QList{ReaderStarts, RingAfterTheTop} << QStringList();
    QTest::newRow("nothing while no reader listens") << QList{TopRecoloured} << QStringList();
    // A reader that starts late begins with what the screen shows then.
    QTest::newRow("reader started late, ticks that change nothing on the screen")
        << QList{TopRecoloured, ReaderStarts, RingAfterTheTop} << QStringList();
    QTest::newRow("reader started again, top back to the colour it last heard")
        << QList{ReaderStarts, ReaderStops, TopRecoloured, ReaderStarts, TopGreenAgain} << QStringList{top};
}

void TestAccessibility::eachChangeOnTheScreenIsAnnouncedOnce()
{
    QFETCH(QList<TStep>, steps);
    QFETCH(QStringList, announced);
    QVERIFY(QGuiApplicationPrivate::platformIntegration()->accessibility());
    auto form = ShowMainWindow();
    QVERIFY(form);
    TBoardProbe model(*form);
    TScriptedRandom random({}); // black, for every LED it colours
    const QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(RecordAnnouncement);
    const auto endReader = qScopeGuard([previous] {
        SetReader(false);
        QAccessible::installUpdateHandler(previous);
    });
    QAccessibleInterface* board = QAccessible::queryAccessibleInterface(form->imgIm);
    QVERIFY(board);
    for (const TStep step : steps) {
        gAnnounced.clear();
        switch (step) {
        case TStep::ReaderStarts:
        case TStep::ReaderStops:
            SetReader(step == TStep::ReaderStarts);
            break;
        case TStep::TopRecoloured:
        case TStep::TopGreenAgain:
            model.SetColour(Expected::RingLED(0),
                            step == TStep::TopRecoloured ? 0x204060 : Expected::StartLED(Expected::RingLED(0)).Colour);
            form->DrawAll();
            break;
        case TStep::Redrawn:
            form->DrawAll();
            break;
        case TStep::RingAfterTheTop:
            for (std::size_t tick = 1; tick < Expected::cRingLEDs; ++tick)
                form->Timer1Timer();
            break;
        }
        // What was drawn is repainted, and announced, once the event loop
        // has had its turn.
        QCoreApplication::processEvents();
    }
    QStringList heard;
    for (const int child : gAnnounced)
        heard << (board->child(child) ? board->child(child)->text(QAccessible::Name) : QString::number(child));
    QVERIFY2(heard == announced,
             qPrintable(QStringLiteral("announced at the last step: [%1], where the screen changed: [%2]")
                            .arg(heard.join(QStringLiteral(", ")), announced.join(QStringLiteral(", ")))));
}

void TestAccessibility::spokenColour_data()
{
    QTest::addColumn<uint>("color");
    QTest::addColumn<QString>("spoken");
    QTest::newRow("dark green") << 0x008000u << "#008000 dark green";
    QTest::newRow("red") << 0xFF0000u << "#FF0000 red";
    QTest::newRow("black") << 0x000000u << "#000000 black";
    QTest::newRow("white") << 0xFFFFFFu << "#FFFFFF white";
    QTest::newRow("brightest the ring takes") << 0xFEFEFEu << "#FEFEFE white";
    QTest::newRow("near blue, hex upper case") << 0x0A0BEAu << "#0A0BEA blue";
    QTest::newRow("dark red") << 0x7A0A0Au << "#7A0A0A dark red";
    QTest::newRow("mid grey") << 0x7F7F7Fu << "#7F7F7F grey";
    QTest::newRow("yellowish") << 0xF0E010u << "#F0E010 yellow";
    QTest::newRow("opaque pixel") << 0xFF123456u << "#123456 dark blue";
}

void TestAccessibility::spokenColour()
{
    QFETCH(uint, color);
    QFETCH(QString, spoken);
    QCOMPARE(SpokenColor(QRgb(color)), spoken);
}

KTW305_TEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
