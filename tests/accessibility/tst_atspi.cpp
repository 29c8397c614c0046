// SPDX-License-Identifier: MIT
// KTW305 as a screen reader meets it on Linux: the built program on an X
// server, a session bus and an accessibility bus of the test's own, read
// through libatspi as a screen reader reads it, and what it says checked
// against what the screen shows. On X only: the places it reads are places
// on the screen, which a Wayland client cannot know (the Wayland stage
// skips them for that reason).

#include <atspi/atspi.h>

#include "accessibility_bus.h"
#include "accessible.h"
#include "board_on_screen.h"
#include "expected.h"
#include "wait_for.h"
#include "x_session.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <memory>
#include <optional>

namespace {

using Expected::cCaption;

using Expected::cShownLEDs;

// The LEDs that can be seen, in the order of the board's children: the
// start board's LED that the i-th is, and its place.
const Expected::TLED& StartLED(std::size_t i)
{
    return Expected::cStartBoard[std::size_t(cShownLEDs[i].LED)];
}
QString Place(std::size_t i)
{
    return QString::fromLatin1(cShownLEDs[i].Place);
}

using Board::Hex;

// A rectangle, for a message: its corner and its size.
QString Said(const QRect& area)
{
    return QStringLiteral("(%1, %2), %3 x %4").arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height());
}

// The colour of every pixel of `area`; empty if they are not all one.
std::optional<std::uint32_t> OneColour(const TScreenArea& area)
{
    if (area.Pixels.empty())
        return std::nullopt;
    for (const std::uint32_t pixel : area.Pixels)
        if (pixel != area.Pixels.front())
            return std::nullopt;
    return area.Pixels.front();
}

// The events a screen reader speaks from that the test listens to.
constexpr const char* cListenedTo[] = {"object:property-change:accessible-description",
                                       "object:property-change:accessible-name", "object:announcement"};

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
    void pressOnQuitEndsWithStatusZero_data();
    void pressOnQuitEndsWithStatusZero();

private:
    // Starts the program, waits for its window and its start board, and
    // finds its application on the AT-SPI desktop by its process id; at
    // once false where an earlier case's program never showed its board.
    bool Launch(QString* why);
    bool StartAndFindTheProgram(QString* why);
    TAccessible Frame() const;
    TAccessible Board() const;
    TAccessible Button(const QString& caption) const;
    // Does the button's first action, which must be Press.
    bool Press(const TAccessible& button) const;
    // Presses Start Timer, waits until the ring shows a colour of its
    // own, and presses Stop Timer: stopped in the middle of a revolution.
    bool RecolourSomeOfTheRing() const;
    // Where the board is on the screen; its pixels there; once they have
    // stood still for a while.
    QRect BoardOnScreen() const;
    TScreenArea Screen() const;
    TScreenArea SettledScreen() const;
    // An LED's square on the screen, and the colour it shows there.
    QRect LEDSquare(std::size_t led) const;
    std::optional<std::uint32_t> ShownColour(std::size_t led) const;

    // The events that libatspi has passed on of those a screen reader
    // speaks from: changes of description and of name, and announcements.
    struct THeard {
        QString Type;
        TAccessible Source;
    };
    static void Heard(AtspiEvent* event, void* self);
    // The sources of the events of one type heard so far.
    std::vector<TAccessible> Sources(const char* type) const;
    std::vector<THeard> fHeard;
    AtspiEventListener* fListener = nullptr;

    TXSession fX;
    TFirstLaunchFailure fLaunchFailure;
    TAccessibilityBus fBus;
    std::unique_ptr<QProcess> fProgram;
    TAccessible fApplication;
    QPoint fOrigin;
};

void TestAtspi::initTestCase()
{
    QVERIFY2(QFileInfo(QStringLiteral(KTW305_PROGRAM)).isFile(),
             "no program at " KTW305_PROGRAM ": build the target KTW305 first");
    QString error;
    QVERIFY2(fX.Start(&error), qPrintable(error));
    QVERIFY2(fBus.Start(fX.DisplayName(), &error), qPrintable(error));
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
    fBus.Stop();
    fX.Stop();
}

void TestAtspi::cleanup()
{
    fApplication = TAccessible();
    fHeard.clear();
    if (fProgram && fProgram->state() != QProcess::NotRunning) {
        fProgram->kill();
        fProgram->waitForFinished(10000);
    }
    fProgram.reset();
}

bool TestAtspi::Launch(QString* why)
{
    return fLaunchFailure.Launch(why, [&](QString* reason) { return StartAndFindTheProgram(reason); });
}

bool TestAtspi::StartAndFindTheProgram(QString* why)
{
    QProcessEnvironment environment = fBus.Environment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("QT_SCALE_FACTOR"));
    environment.remove(QStringLiteral("QT_SCREEN_SCALE_FACTORS"));
    fProgram = std::make_unique<QProcess>();
    fProgram->setProcessEnvironment(environment);
    fProgram->setProcessChannelMode(QProcess::ForwardedChannels);
    EndWithThisProcess(*fProgram);
    fProgram->start(QStringLiteral(KTW305_PROGRAM), {});
    if (!fProgram->waitForStarted(10000)) {
        *why = QStringLiteral("cannot start " KTW305_PROGRAM ": ") + fProgram->errorString();
        return false;
    }
    if (!WaitFor([&] { return fX.WindowsTitled(cCaption).size() == 1; })) {
        *why = QStringLiteral("no window titled \"%1\"").arg(cCaption);
        return false;
    }
    const auto geometry = fX.Geometry(fX.WindowsTitled(cCaption).front());
    if (!geometry) {
        *why = QStringLiteral("the window went away");
        return false;
    }
    fOrigin = geometry->topLeft();
    if (!WaitFor([&] { return Board::DifferenceFromStart(Screen()).isEmpty(); })) {
        *why = QStringLiteral("the start board never showed: ") + Board::DifferenceFromStart(Screen());
        return false;
    }

    const auto processId = unsigned(fProgram->processId());
    const bool registered = WaitFor([&] {
        for (TAccessible& application : TAccessible::Desktop().Children())
            if (application.ProcessId() == processId) {
                fApplication = std::move(application);
                return true;
            }
        return false;
    });
    if (!registered) {
        *why = QStringLiteral("the program never showed on the AT-SPI desktop");
        return false;
    }
    // Every value read afresh, so that what is checked is what the program
    // says now, not what libatspi kept from before.
    fApplication.ReadWithoutCache();
    if (!WaitFor([&] { return !Frame().IsNull(); })) {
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

QRect TestAtspi::BoardOnScreen() const
{
    return QRect(fOrigin + Expected::cBoardOrigin, QSize(Expected::cBoardSize, Expected::cBoardSize));
}

TScreenArea TestAtspi::Screen() const
{
    return fX.Grab(BoardOnScreen());
}

TScreenArea TestAtspi::SettledScreen() const
{
    return Settled(fX, BoardOnScreen());
}

QRect TestAtspi::LEDSquare(std::size_t led) const
{
    return Expected::LEDSquare(fOrigin + Expected::cBoardOrigin + StartLED(led).Corner);
}

std::optional<std::uint32_t> TestAtspi::ShownColour(std::size_t led) const
{
    return OneColour(fX.Grab(LEDSquare(led)));
}

bool TestAtspi::RecolourSomeOfTheRing() const
{
    const TAccessible button = Button(Expected::cStartCaption);
    const TScreenArea start = Screen();
    if (!Press(button) || !WaitFor([&] { return !(Screen() == start); }) || !Press(button))
        return false;
    return WaitFor([&] { return button.Name() == Expected::cStartCaption; });
}

void TestAtspi::windowIsAFrameNamedByItsCaption()
{
    QString why;
    QVERIFY2(Launch(&why), qPrintable(why));
    QCOMPARE(fApplication.Role(), int(ATSPI_ROLE_APPLICATION));
    const std::vector<TAccessible> windows = fApplication.Children();
    QCOMPARE(windows.size(), std::size_t(1));
    QVERIFY2(windows.front().Role() == ATSPI_ROLE_FRAME, qPrintable(windows.front().RoleName()));
    QCOMPARE(windows.front().Name(), cCaption);
}

void TestAtspi::boardIsAnImageDescribedInOneSentence()
{
    QString why;
    QVERIFY2(Launch(&why), qPrintable(why));
    const TAccessible board = Board();
    QVERIFY2(!board.IsNull(), "no image named \"LED board\" in the window");
    const QString description = board.Description().trimmed();
    static const QRegularExpression oneSentence(QStringLiteral("^[A-Z][^.!?]*[a-z][^.!?]*[.]$"));
    QVERIFY2(oneSentence.match(description).hasMatch(), qPrintable(description));
    const auto extents = board.Extents();
    QVERIFY(extents);
    QCOMPARE(*extents, BoardOnScreen());
}

void TestAtspi::ledsSayTheColourTheScreenShows_data()
{
    // The board as it starts; stopped in the middle of a revolution, when
    // the colours last chosen are stored but not shown yet; and drawn again
    // from its model, all stored colours shown, once the placeholder's box
    // has been answered. The descriptions that must be read, or none where the
    // colours are chosen at random.
    QTest::addColumn<bool>("recoloured");
    QTest::addColumn<bool>("redrawn");
    QTest::addColumn<QStringList>("descriptions");
    const QString black = QStringLiteral("#000000 black");
    QTest::newRow("at start") << false << false
                              << QStringList{"#008000 dark green", black, black, black, black, black, black, black,
                                             "#FF0000 red"};
    QTest::newRow("stopped in the middle of a revolution") << true << false << QStringList();
    QTest::newRow("redrawn after the placeholder's box") << true << true << QStringList();
}

void TestAtspi::ledsSayTheColourTheScreenShows()
{
    QFETCH(bool, recoloured);
    QFETCH(bool, redrawn);
    QFETCH(QStringList, descriptions);
    QString why;
    QVERIFY2(Launch(&why), qPrintable(why));
    // Read once at start, as a screen reader reviews the board: what it
    // reads later must be new, not what was said then.
    for (const TAccessible& led : Board().Children())
        QVERIFY(!led.Description().isEmpty());
    if (recoloured)
        QVERIFY(RecolourSomeOfTheRing());
    if (redrawn) {
        const TScreenArea before = SettledScreen();
        QVERIFY(Press(Button(QLatin1String(Expected::cPlaceholder.Button.Caption))));
        TAccessible ok;
        QTRY_VERIFY_WITH_TIMEOUT(!(ok = fApplication.Find(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("OK"))).IsNull(),
                                 30000);
        QVERIFY(Press(ok));
        QTRY_VERIFY_WITH_TIMEOUT(fX.WindowsTitled(Expected::cTitle).empty(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!(Screen() == before), 30000);
    }
    SettledScreen();

    const TAccessible board = Board();
    QVERIFY(!board.IsNull());
    const std::vector<TAccessible> leds = board.Children();
    QCOMPARE(leds.size(), cShownLEDs.size());
    static const QRegularExpression spoken(QStringLiteral("^#([0-9A-F]{6}) [a-z]+( [a-z]+)*$"));
    for (std::size_t i = 0; i < leds.size(); ++i) {
        const QString place = Place(i);
        QCOMPARE(leds[i].Name(), place);
        const auto extents = leds[i].Extents();
        QVERIFY2(extents, qPrintable(place));
        QVERIFY2(*extents == LEDSquare(i),
                 qPrintable(QStringLiteral("the %1 LED (LED %2) is read at %3, its square on the screen is %4")
                                .arg(place)
                                .arg(cShownLEDs[i].LED)
                                .arg(Said(*extents), Said(LEDSquare(i)))));
        const QString description = leds[i].Description();
        const QRegularExpressionMatch match = spoken.match(description);
        QVERIFY2(match.hasMatch(), qPrintable(place + QStringLiteral(": ") + description));
        if (!descriptions.isEmpty())
            QCOMPARE(description, descriptions[qsizetype(i)]);
        // What the screen shows in every pixel of the square.
        const auto shown = ShownColour(i);
        QVERIFY2(shown, qPrintable(place + QStringLiteral(" is not one colour on the screen")));
        QVERIFY2(match.captured(1) == Hex(*shown).mid(1),
                 qPrintable(place + QStringLiteral(" says %1, the screen shows %2").arg(description, Hex(*shown))));
    }
}

void TestAtspi::changedLEDsAreAnnounced()
{
    // Those LEDs whose colour on the screen changed are announced, and no
    // others: the first ticks draw black LEDs black again.
    QString why;
    QVERIFY2(Launch(&why), qPrintable(why));
    fHeard.clear();
    QVERIFY(RecolourSomeOfTheRing());
    SettledScreen();
    QStringList changed;
    for (std::size_t i = 0; i < cShownLEDs.size(); ++i)
        if (ShownColour(i) != StartLED(i).Colour)
            changed << Place(i);
    changed.sort();
    QVERIFY(changed.contains(QStringLiteral("top")));
    const auto announced = [&] {
        QStringList names;
        for (const TAccessible& source : Sources("object:property-change:accessible-description"))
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
    QVERIFY2(Launch(&why), qPrintable(why));
    const TAccessible button = Button(Expected::cStartCaption);
    QVERIFY(!button.IsNull());
    fHeard.clear();
    const auto nameChanges = [&] {
        QStringList said;
        for (const THeard& heard : fHeard)
            if (heard.Type == QLatin1String("object:property-change:accessible-name"))
                said << heard.Source.Name();
        return said;
    };
    // The sources are read as they are now: the first, after the second
    // change, by the caption it has then.
    QVERIFY(Press(button));
    QTRY_COMPARE_WITH_TIMEOUT(nameChanges(), QStringList{Expected::cStopCaption}, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!Sources("object:property-change:accessible-description").empty(), 30000);
    QVERIFY(Press(button));
    const QStringList both(2, Expected::cStartCaption);
    QTRY_COMPARE_WITH_TIMEOUT(nameChanges(), both, 30000);
    SettledScreen();
    QCOMPARE(nameChanges(), both);
    QCOMPARE(Sources("object:announcement").size(), std::size_t(0));
    // The only descriptions that changed are those of LEDs.
    QStringList places;
    for (std::size_t i = 0; i < cShownLEDs.size(); ++i)
        places << Place(i);
    for (const TAccessible& source : Sources("object:property-change:accessible-description"))
        QVERIFY2(places.contains(source.Name()), qPrintable(source.Name()));
}

void TestAtspi::buttonsArePushButtonsNamedByTheirCaptions()
{
    // Each button where the screen shows it, with Press as its action.
    QString why;
    QVERIFY2(Launch(&why), qPrintable(why));
    for (const Expected::TButton& expected : Expected::cButtons) {
        const TAccessible button = Button(QLatin1String(expected.Caption));
        QVERIFY2(!button.IsNull(), expected.Caption);
        const auto extents = button.Extents();
        QVERIFY2(extents, expected.Caption);
        QCOMPARE(*extents, expected.Geometry.translated(fOrigin));
        QCOMPARE(button.Actions().value(0), QStringLiteral("Press"));
    }
}

void TestAtspi::pressOnStartTimerStartsTheAnimation()
{
    QString why;
    QVERIFY2(Launch(&why), qPrintable(why));
    const TAccessible button = Button(Expected::cStartCaption);
    QVERIFY(!button.IsNull());
    const TScreenArea start = Screen();
    QVERIFY(Press(button));
    QTRY_COMPARE_WITH_TIMEOUT(button.Name(), Expected::cStopCaption, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!(Screen() == start), 30000);

    // The same button, pressed again, stops it.
    QVERIFY(Press(button));
    QTRY_COMPARE_WITH_TIMEOUT(button.Name(), Expected::cStartCaption, 30000);
}

void TestAtspi::pressOnQuitEndsWithStatusZero_data()
{
    QTest::addColumn<bool>("timerRunning");
    QTest::newRow("Quit") << false;
    QTest::newRow("Quit while the timer runs") << true;
}

void TestAtspi::pressOnQuitEndsWithStatusZero()
{
    QFETCH(bool, timerRunning);
    QString why;
    QVERIFY2(Launch(&why), qPrintable(why));
    if (timerRunning) {
        const TScreenArea start = Screen();
        QVERIFY(Press(Button(Expected::cStartCaption)));
        QTRY_VERIFY_WITH_TIMEOUT(!(Screen() == start), 30000);
    }
    QVERIFY(Press(Button(QLatin1String(Expected::cQuit.Caption))));
    QVERIFY2(fProgram->waitForFinished(30000), "the program did not end");
    QCOMPARE(fProgram->exitStatus(), QProcess::NormalExit);
    QCOMPARE(fProgram->exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestAtspi)
#include "tst_atspi.moc"
