// SPDX-License-Identifier: MIT
// KTW305 as a screen reader meets it on Linux: the built program on an X
// desktop of the test's own (x_window_system.h) with a session bus and an
// accessibility bus of its own, read through libatspi as a screen reader
// reads it, and what it says checked against what the screen shows. On X
// only: the places it reads are places on the screen, which a Wayland
// client cannot know (the Wayland stage skips them for that reason).

#include <atspi/atspi.h>

#include "accessibility_bus.h"
#include "accessible.h"
#include "board_words.h"
#include "expected.h"
#include "launched_program.h"
#include "shown_board.h"
#include "wait_for.h"
#include "x_session.h"
#include "x_window_system.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

using Board::Hex;
using Expected::cCaption;
using Expected::cShownLEDs;

// The LEDs that can be seen, in the order of the board's children: the
// start board's LED that the i-th is, its place, and its name in a failure.
const Expected::TLED& StartLED(std::size_t i)
{
    return Expected::StartLED(cShownLEDs[i].LED);
}
QString Place(std::size_t i)
{
    return QString::fromLatin1(cShownLEDs[i].Place);
}
QString Which(std::size_t i)
{
    return Board::LEDName(cShownLEDs[i].LED);
}
// The square of the i-th on the screen.
QRect LEDSquare(const TShownBoard& board, std::size_t i)
{
    return Expected::LEDSquare(board.OnScreen(Expected::cBoardOrigin + StartLED(i).Corner));
}

// A rectangle, for a message: its corner and its size.
QString Said(const QRect& area)
{
    return QStringLiteral("(%1, %2), %3 x %4").arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height());
}

// The colour of every pixel that the LED covers in `square`, a grab of its
// square; empty if they are not all one.
std::optional<std::uint32_t> OneColour(const TScreenArea& square)
{
    if (square.Pixels.empty())
        return std::nullopt;
    const QPoint middle = Expected::LEDMiddle(QPoint());
    const std::uint32_t colour = square.At(middle.x(), middle.y());
    for (int y = 0; y < square.Height; ++y)
        for (int x = 0; x < square.Width; ++x)
            if (Expected::LEDCovers(QPoint(x, y)) && square.At(x, y) != colour)
                return std::nullopt;
    return colour;
}

// The first of the objects in the role; null if none is.
TAccessible WithRole(const std::vector<TAccessible>& objects, int role)
{
    const auto found = std::find_if(objects.begin(), objects.end(),
                                    [&](const TAccessible& object) { return object.Role() == role; });
    return found == objects.end() ? TAccessible() : *found;
}

// The events a screen reader speaks from that the test listens to: changes
// of description and of name, announcements, and the window that became
// active, which a screen reader reads out when it is an alert.
constexpr const char* cDescriptionChange = "object:property-change:accessible-description";
constexpr const char* cNameChange = "object:property-change:accessible-name";
constexpr const char* cAnnouncement = "object:announcement";
constexpr const char* cActivation = "window:activate";
constexpr const char* cListenedTo[] = {cDescriptionChange, cNameChange, cAnnouncement, cActivation};

} // namespace

class TestAtspi : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void windowIsAFrameNamedByItsCaption();
    void boardIsAnImageDescribedInOneSentence();
    void ledsSayTheColourTheScreenShows_data();
    void ledsSayTheColourTheScreenShows();
    void changedLEDsAreAnnounced();
    void captionChangeIsTheNameChangeAlone();
    void buttonsArePushButtonsNamedByTheirCaptions();
    void pressOnStartTimerStartsTheAnimation();
    void boxIsAnAlertThatReadsItsText();
    void pressOnQuitEndsWithStatusZero_data();
    void pressOnQuitEndsWithStatusZero();
    // Last: the window manager it starts stays to the end.
    void ledsShowWhereTheBoardShows();

private:
    // Starts the program (launched_program.h) and finds its application
    // on the AT-SPI desktop by its process id; at once false where an
    // earlier case's program never showed its board or its application.
    bool Launch(QString* why, const TProgramUnderTest& program);
    bool FindTheApplication(QString* why);
    TAccessible Frame() const;
    TAccessible Board() const;
    TAccessible Button(const QString& caption) const;
    // Does the button's first action, which must be Press.
    bool Press(const TAccessible& button) const;
    // Presses Start Timer, waits until the ring shows a colour of its
    // own, and presses Stop Timer: stopped in the middle of a revolution,
    // with the colours chosen last stored but not shown yet, and the LEDs
    // drawn in the first ticks black again.
    bool RecolourSomeOfTheRing() const;
    // Answers the one open message box by its OK button, as a screen
    // reader's user does, and waits until it has gone.
    bool AnswerTheBox();
    // The board on the screen, and the colour that an LED shows there.
    const TShownBoard& Shown() const { return fProgram.Board(); }
    std::optional<std::uint32_t> ShownColour(std::size_t led) const;

    // The events that libatspi has passed on of those listened to.
    struct THeard {
        QString Type;
        TAccessible Source;
    };
    static void Heard(AtspiEvent* event, void* self);
    // The sources of the events of one type heard so far.
    std::vector<TAccessible> Sources(const char* type) const;
    std::vector<THeard> fHeard;
    AtspiEventListener* fListener = nullptr;

    // The program, and the one whose every tick fails, for its error box.
    const TProgramUnderTest fBuiltHere{.Path = QStringLiteral(KTW305_PROGRAM)};
    const TProgramUnderTest fFailingTick{.Path = QStringLiteral(KTW305_FAILING_TICK_PROGRAM)};
    // Ended in this order: the program, the buses, the X server.
    TXWindowSystem fDesktop{TXWindowSystem::TOptions{}};
    TAccessibilityBus fBus;
    TLaunchedProgram fProgram{fDesktop};
    TFirstLaunchFailure fLaunchFailure;
    TAccessible fApplication;
};

void TestAtspi::initTestCase()
{
    for (const TProgramUnderTest* program : {&fBuiltHere, &fFailingTick})
        QVERIFY2(QFileInfo(program->Path).isFile(),
                 qPrintable(QStringLiteral("no program at %1: build the targets KTW305 and KTW305FailingTick first")
                                .arg(program->Path)));
    QString error;
    QVERIFY2(fDesktop.Start(&error), qPrintable(error));
    QVERIFY2(fBus.Start(fDesktop.X().DisplayName(), fDesktop.RuntimeDir(), &error), qPrintable(error));
    // libatspi finds the accessibility bus through the display and the
    // session bus, as a screen reader started in the session does.
    const QProcessEnvironment environment = fBus.Environment();
    for (const char* name : {"DISPLAY", "DBUS_SESSION_BUS_ADDRESS"})
        qputenv(name, environment.value(QLatin1String(name)).toLocal8Bit());
    qunsetenv("AT_SPI_BUS_ADDRESS");
    QCOMPARE(atspi_init(), 0);
    // Calls wait for a busy program much longer than libatspi's 0.8 s.
    atspi_set_timeout(30000, 60000);
    const TAccessible desktop = TAccessible::Desktop();
    QVERIFY(!desktop.IsNull());
    // The applications too read afresh, each time a program is looked for.
    desktop.ReadWithoutCache();
    // Listening from the start, as a screen reader does; the program learns
    // of it from the registry when it registers.
    fListener = atspi_event_listener_new(Heard, this, nullptr);
    for (const char* type : cListenedTo) {
        GError* listenError = nullptr;
        const bool listening = atspi_event_listener_register(fListener, type, &listenError);
        const QString reason = listenError ? QString::fromUtf8(listenError->message) : QString();
        if (listenError)
            g_error_free(listenError);
        QVERIFY2(listening, qPrintable(QLatin1String(type) + QStringLiteral(": ") + reason));
    }
}

void TestAtspi::Heard(AtspiEvent* event, void* self)
{
    if (event->source)
        static_cast<TestAtspi*>(self)->fHeard.push_back(
            {QString::fromUtf8(event->type), TAccessible(static_cast<AtspiAccessible*>(g_object_ref(event->source)))});
    g_boxed_free(ATSPI_TYPE_EVENT, event);
}

std::vector<TAccessible> TestAtspi::Sources(const char* type) const
{
    std::vector<TAccessible> sources;
    for (const THeard& heard : fHeard)
        if (heard.Type == QLatin1String(type))
            sources.push_back(heard.Source);
    return sources;
}

void TestAtspi::cleanupTestCase()
{
    fApplication = TAccessible();
    fHeard.clear();
    if (fListener) {
        for (const char* type : cListenedTo)
            atspi_event_listener_deregister(fListener, type, nullptr);
        g_object_unref(fListener);
    }
    atspi_exit();
    fProgram.End();
    fBus.Stop();
}

void TestAtspi::cleanup()
{
    fApplication = TAccessible();
    fHeard.clear();
    fProgram.End();
}

bool TestAtspi::Launch(QString* why, const TProgramUnderTest& program)
{
    return fLaunchFailure.Launch(why, [&](QString* reason) {
        // In the session of the accessibility bus.
        TLaunch how;
        how.Environment = fBus.Environment();
        return fProgram.Launch(reason, program, how) && FindTheApplication(reason);
    });
}

bool TestAtspi::FindTheApplication(QString* why)
{
    const auto processId = unsigned(fProgram.Process().processId());
    const bool registered = QTest::qWaitFor(
        [&] {
            const std::vector<TAccessible> applications = TAccessible::Desktop().Children();
            const auto found = std::find_if(
                applications.begin(), applications.end(),
                [&](const TAccessible& application) { return application.ProcessId() == processId; });
            if (found != applications.end())
                fApplication = *found;
            return found != applications.end();
        },
        cWaitLimit);
    if (!registered) {
        *why = QStringLiteral("the program never showed on the AT-SPI desktop");
        return false;
    }
    // Every value read afresh, so that what is checked is what the program
    // says now, not what libatspi kept from before.
    fApplication.ReadWithoutCache();
    if (!QTest::qWaitFor([&] { return !Frame().IsNull(); }, cWaitLimit)) {
        *why = QStringLiteral("the program's application has no window");
        return false;
    }
    return true;
}

TAccessible TestAtspi::Frame() const
{
    const std::vector<TAccessible> windows = fApplication.Children();
    return windows.empty() ? TAccessible() : windows.front();
}

TAccessible TestAtspi::Board() const
{
    return Frame().Find(ATSPI_ROLE_IMAGE, Expected::cBoardName);
}

TAccessible TestAtspi::Button(const QString& caption) const
{
    return Frame().Find(ATSPI_ROLE_PUSH_BUTTON, caption);
}

bool TestAtspi::Press(const TAccessible& button) const
{
    const QStringList actions = button.Actions();
    if (actions.value(0) != QLatin1String("Press")) {
        qWarning() << "the button's actions are" << actions;
        return false;
    }
    return button.DoAction(0);
}

std::optional<std::uint32_t> TestAtspi::ShownColour(std::size_t led) const
{
    return OneColour(fDesktop.Screen().Grab(LEDSquare(Shown(), led)));
}

bool TestAtspi::RecolourSomeOfTheRing() const
{
    const TAccessible button = Button(Expected::cStartCaption);
    const TScreenArea start = Shown().Grab();
    if (!Press(button) || !QTest::qWaitFor([&] { return Shown().RingChangedSince(start); }, cWaitLimit)
        || !Press(button))
        return false;
    return QTest::qWaitFor([&] { return button.Name() == Expected::cStartCaption; }, cWaitLimit);
}

bool TestAtspi::AnswerTheBox()
{
    TAccessible ok;
    return QTest::qWaitFor(
               [&] { return !(ok = fApplication.Find(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("OK"))).IsNull(); },
               cWaitLimit)
        && Press(ok) && QTest::qWaitFor([&] { return fDesktop.OpenBoxes() == 0; }, cWaitLimit);
}

void TestAtspi::windowIsAFrameNamedByItsCaption()
{
    QString why;
    QVERIFY2(Launch(&why, fBuiltHere), qPrintable(why));
    QCOMPARE(fApplication.Role(), int(ATSPI_ROLE_APPLICATION));
    const std::vector<TAccessible> windows = fApplication.Children();
    QCOMPARE(windows.size(), std::size_t(1));
    QVERIFY2(windows.front().Role() == ATSPI_ROLE_FRAME, qPrintable(windows.front().RoleName()));
    QCOMPARE(windows.front().Name(), cCaption);
}

void TestAtspi::boardIsAnImageDescribedInOneSentence()
{
    QString why;
    QVERIFY2(Launch(&why, fBuiltHere), qPrintable(why));
    const TAccessible board = Board();
    QVERIFY2(!board.IsNull(), "no image named \"LED board\" in the window");
    const QString description = board.Description().trimmed();
    static const QRegularExpression oneSentence(QStringLiteral("^[A-Z][^.!?]*[a-z][^.!?]*[.]$"));
    QVERIFY2(oneSentence.match(description).hasMatch(), qPrintable(description));
    // An object without a place says so in a warning, and is at QRect() here.
    QCOMPARE(board.Extents().value_or(QRect()), Shown().Area());
}

void TestAtspi::ledsSayTheColourTheScreenShows_data()
{
    // The board as it starts; stopped in the middle of a revolution, when
    // the colours last chosen are stored but not shown yet; and drawn again
    // from its model, all stored colours shown, once a placeholder's box
    // has been answered, for each placeholder. The descriptions that must
    // be read, or none where the colours are chosen at random.
    QTest::addColumn<bool>("recoloured");
    QTest::addColumn<QString>("placeholder"); // the caption pressed; empty: none
    QTest::addColumn<QStringList>("descriptions");
    QStringList atStart;
    for (std::size_t i = 0; i < cShownLEDs.size(); ++i)
        atStart << Board::Described(StartLED(i).Colour);
    QTest::newRow("at start") << false << QString() << atStart;
    QTest::newRow("stopped in the middle of a revolution") << true << QString() << QStringList();
    for (const Expected::TPlaceholder& placeholder : Expected::cPlaceholders)
        QTest::addRow("redrawn after the box of %s", placeholder.Button.Caption)
            << true << QString::fromLatin1(placeholder.Button.Caption) << QStringList();
}

void TestAtspi::ledsSayTheColourTheScreenShows()
{
    QFETCH(const bool, recoloured);
    QFETCH(const QString, placeholder);
    QFETCH(const QStringList, descriptions);
    QString why;
    QVERIFY2(Launch(&why, fBuiltHere), qPrintable(why));
    // Read once at start, as a screen reader reviews the board: what it
    // reads later must be new, not what was said then.
    for (const TAccessible& led : Board().Children())
        QVERIFY2(!led.Description().isEmpty(),
                 qPrintable(QStringLiteral("the %1 LED has no description").arg(led.Name())));
    if (recoloured)
        QVERIFY(RecolourSomeOfTheRing());
    if (!placeholder.isEmpty()) {
        const TScreenArea before = Shown().Settled();
        QVERIFY(Press(Button(placeholder)));
        QVERIFY(AnswerTheBox());
        QTRY_VERIFY_WITH_TIMEOUT(Shown().RingChangedSince(before), 30000);
    }
    Shown().Settled();

    const TAccessible board = Board();
    QVERIFY(!board.IsNull());
    const std::vector<TAccessible> leds = board.Children();
    QCOMPARE(leds.size(), cShownLEDs.size());
    static const QRegularExpression spoken(QStringLiteral("^#([0-9A-F]{6}) [a-z]+( [a-z]+)*$"));
    for (std::size_t i = 0; i < leds.size(); ++i) {
        const QString place = Place(i);
        QCOMPARE(leds[i].Name(), place);
        const std::optional<QRect> extents = leds[i].Extents();
        if (!extents)
            QFAIL(qPrintable(Which(i) + QStringLiteral(" has no place on the screen")));
        const QRect square = LEDSquare(Shown(), i);
        QVERIFY2(*extents == square,
                 qPrintable(QStringLiteral("%1 is read at %2, its square on the screen is %3")
                                .arg(Which(i), Said(*extents), Said(square))));
        const QString description = leds[i].Description();
        const QRegularExpressionMatch match = spoken.match(description);
        QVERIFY2(match.hasMatch(), qPrintable(Which(i) + QStringLiteral(" is described as \"%1\"").arg(description)));
        if (!descriptions.isEmpty())
            QVERIFY2(description == descriptions[qsizetype(i)],
                     qPrintable(QStringLiteral("%1 is described as \"%2\", not \"%3\"")
                                    .arg(Which(i), description, descriptions[qsizetype(i)])));
        // What the screen shows in every pixel of the LED.
        const std::optional<std::uint32_t> shown = ShownColour(i);
        if (!shown)
            QFAIL(qPrintable(Which(i) + QStringLiteral(" is not one colour on the screen")));
        QVERIFY2(match.captured(1) == Hex(*shown).mid(1),
                 qPrintable(Which(i) + QStringLiteral(" says %1, the screen shows %2").arg(description, Hex(*shown))));
    }
}

void TestAtspi::changedLEDsAreAnnounced()
{
    // Those LEDs whose colour on the screen changed are announced, and no
    // others: the first ticks draw black LEDs black again.
    QString why;
    QVERIFY2(Launch(&why, fBuiltHere), qPrintable(why));
    fHeard.clear();
    QVERIFY(RecolourSomeOfTheRing());
    Shown().Settled();
    QStringList changed;
    for (std::size_t i = 0; i < cShownLEDs.size(); ++i)
        if (ShownColour(i) != StartLED(i).Colour)
            changed << Place(i);
    changed.sort();
    QVERIFY2(
        changed.contains(Place(0)),
        qPrintable(
            QStringLiteral("%1 never changed; these did: [%2]").arg(Which(0), changed.join(QStringLiteral(", ")))));
    const auto announced = [&] {
        QStringList names;
        for (const TAccessible& source : Sources(cDescriptionChange))
            names << source.Name();
        names.sort();
        names.removeDuplicates();
        return names;
    };
    QTRY_COMPARE_WITH_TIMEOUT(announced(), changed, 30000);
}

void TestAtspi::captionChangeIsTheNameChangeAlone()
{
    // A screen reader learns of Start Timer's new caption from the name
    // change of the button, as of any control's: one for each change, from
    // the button, which then has the new caption. What the event carries
    // besides is Qt's (the new name with Qt 6.8, the button itself with Qt
    // 6.4). Nothing is announced, while the ring runs or after, and nothing
    // else changes its description but the LEDs.
    QString why;
    QVERIFY2(Launch(&why, fBuiltHere), qPrintable(why));
    const TAccessible button = Button(Expected::cStartCaption);
    QVERIFY(!button.IsNull());
    fHeard.clear();
    const auto nameChanges = [&] {
        QStringList said;
        for (const TAccessible& source : Sources(cNameChange))
            said << source.Name();
        return said;
    };
    // The sources are read as they are now: the first, after the second
    // change, by the caption it has then.
    QVERIFY(Press(button));
    QTRY_COMPARE_WITH_TIMEOUT(nameChanges(), QStringList{Expected::cStopCaption}, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!Sources(cDescriptionChange).empty(), 30000);
    QVERIFY(Press(button));
    const QStringList both(2, Expected::cStartCaption);
    QTRY_COMPARE_WITH_TIMEOUT(nameChanges(), both, 30000);
    Shown().Settled();
    QCOMPARE(nameChanges(), both);
    QCOMPARE(Sources(cAnnouncement).size(), std::size_t(0));
    // The only descriptions that changed are those of LEDs.
    QStringList places;
    for (std::size_t i = 0; i < cShownLEDs.size(); ++i)
        places << Place(i);
    for (const TAccessible& source : Sources(cDescriptionChange))
        QVERIFY2(places.contains(source.Name()), qPrintable(source.Name()));
}

void TestAtspi::buttonsArePushButtonsNamedByTheirCaptions()
{
    // Each button where the screen shows it, with Press as its action.
    QString why;
    QVERIFY2(Launch(&why, fBuiltHere), qPrintable(why));
    for (const Expected::TButton& expected : Expected::cButtons) {
        const TAccessible button = Button(QLatin1String(expected.Caption));
        QVERIFY2(!button.IsNull(), expected.Caption);
        QCOMPARE(button.Extents().value_or(QRect()), expected.Geometry.translated(Shown().Origin()));
        QCOMPARE(button.Actions().value(0), QStringLiteral("Press"));
    }
}

void TestAtspi::pressOnStartTimerStartsTheAnimation()
{
    QString why;
    QVERIFY2(Launch(&why, fBuiltHere), qPrintable(why));
    const TAccessible button = Button(Expected::cStartCaption);
    QVERIFY(!button.IsNull());
    const TScreenArea start = Shown().Grab();
    QVERIFY(Press(button));
    QTRY_COMPARE_WITH_TIMEOUT(button.Name(), Expected::cStopCaption, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(Shown().RingChangedSince(start), 30000);

    // The same button, pressed again, stops it.
    QVERIFY(Press(button));
    QTRY_COMPARE_WITH_TIMEOUT(button.Name(), Expected::cStartCaption, 30000);
}

void TestAtspi::boxIsAnAlertThatReadsItsText()
{
    // A message box as a screen reader meets it: a window of the program
    // in the role of an alert, made active as it opens, which the reader
    // then reads out with its text; answered by its OK. The box here is
    // the error of the program whose every tick fails, which every build
    // has: Start Timer, and the first tick shows it.
    QString why;
    QVERIFY2(Launch(&why, fFailingTick), qPrintable(why));
    const TAccessible button = Button(Expected::cStartCaption);
    QVERIFY(!button.IsNull());
    fHeard.clear();
    QVERIFY(Press(button));
    QTRY_VERIFY_WITH_TIMEOUT(!WithRole(fApplication.Children(), ATSPI_ROLE_ALERT).IsNull(), 30000);
    const TAccessible box = WithRole(fApplication.Children(), ATSPI_ROLE_ALERT);
    QCOMPARE(fDesktop.OpenBoxes(), std::size_t(1));
    const QString text = Expected::cFailingTickError + QStringLiteral("\n\n") + Expected::cTickFailedOutcome;
    QVERIFY2(!box.Find(ATSPI_ROLE_LABEL, text).IsNull(), "the alert has no label that reads the error box's text");
    QTRY_VERIFY_WITH_TIMEOUT(!WithRole(Sources(cActivation), ATSPI_ROLE_ALERT).IsNull(), 30000);
    // The window behind it reads the caption the animation stopped with.
    QCOMPARE(button.Name(), Expected::cStartCaption);

    QVERIFY(AnswerTheBox());
    // No tick comes after: no box, and the board as at start.
    QTest::qWait(10 * Expected::cTickPeriod);
    QCOMPARE(fDesktop.OpenBoxes(), std::size_t(0));
    QCOMPARE(button.Name(), Expected::cStartCaption);
    const QString difference = Shown().DifferenceFromStart();
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestAtspi::pressOnQuitEndsWithStatusZero_data()
{
    QTest::addColumn<bool>("timerRunning");
    QTest::newRow("Quit") << false;
    QTest::newRow("Quit while the timer runs") << true;
}

void TestAtspi::pressOnQuitEndsWithStatusZero()
{
    QFETCH(const bool, timerRunning);
    QString why;
    QVERIFY2(Launch(&why, fBuiltHere), qPrintable(why));
    if (timerRunning) {
        const TScreenArea start = Shown().Grab();
        QVERIFY(Press(Button(Expected::cStartCaption)));
        QTRY_VERIFY_WITH_TIMEOUT(Shown().RingChangedSince(start), 30000);
    }
    QVERIFY(Press(Button(QLatin1String(Expected::cQuit.Caption))));
    QVERIFY2(fProgram.EndedWithStatusZero(&why, 30000), qPrintable(why));
}

void TestAtspi::ledsShowWhereTheBoardShows()
{
    // A screen reader reads what is showing: the board and each of its
    // LEDs while the window is on the screen, and none of them while it is
    // minimised, which takes a window manager.
    QString why;
    QVERIFY2(fDesktop.X().StartWindowManager(QStringLiteral(KTW305_WINDOW_MANAGER), &why), qPrintable(why));
    QVERIFY2(Launch(&why, fBuiltHere), qPrintable(why));
    const TAccessible board = Board();
    QVERIFY(!board.IsNull());
    const std::vector<TAccessible> leds = board.Children();
    QCOMPARE(leds.size(), cShownLEDs.size());
    const auto checkLEDs = [&](bool showing, const char* when) {
        for (std::size_t i = 0; i < leds.size(); ++i)
            for (const AtspiStateType state : {ATSPI_STATE_SHOWING, ATSPI_STATE_VISIBLE})
                QVERIFY2(leds[i].HasState(state) == showing,
                         qPrintable(QStringLiteral("the %1 LED is %2%3 %4")
                                        .arg(Place(i), showing ? "not " : "",
                                             state == ATSPI_STATE_SHOWING ? "showing" : "visible", when)));
    };
    QVERIFY2(board.HasState(ATSPI_STATE_SHOWING), "the board is not showing at start");
    checkLEDs(true, "at start");
    if (QTest::currentTestFailed())
        return;

    fDesktop.X().Iconify(fDesktop.MainWindow());
    QTRY_VERIFY_WITH_TIMEOUT(!fDesktop.X().Viewable(fDesktop.MainWindow()), 20000);
    QTRY_VERIFY2_WITH_TIMEOUT(!board.HasState(ATSPI_STATE_SHOWING),
                              "the board is showing while the window is minimised", 20000);
    checkLEDs(false, "while the window is minimised");
    if (QTest::currentTestFailed())
        return;

    fDesktop.X().Map(fDesktop.MainWindow());
    QTRY_VERIFY2_WITH_TIMEOUT(board.HasState(ATSPI_STATE_SHOWING), "the board is not showing once the window is back",
                              20000);
    checkLEDs(true, "once the window is back");
}

QTEST_GUILESS_MAIN(TestAtspi)
#include "tst_atspi.moc"
