// SPDX-License-Identifier: MIT
// KTW305 as a screen reader meets it on Linux: the built program on an X
// server, a session bus and an accessibility bus of the test's own, read
// through libatspi as a screen reader reads it, and what it says checked
// against what the screen shows.

#include <atspi/atspi.h>

#include "accessibility_bus.h"
#include "accessible.h"
#include "expected.h"
#include "x_session.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QtTest>

#include <memory>

namespace {

using Expected::cCaption;

// Waits, handling events, until `condition` holds; false if it never did.
template <class TCondition>
bool WaitFor(TCondition condition, int milliseconds = 30000)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() > milliseconds)
            return false;
        QTest::qWait(20);
    }
    return true;
}

} // namespace

class TestAtspi : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void registersItsWindowByItsCaption();
    void buttonsArePushButtonsNamedByTheirCaptions();
    void pressOnStartTimerStartsTheAnimation();
    void pressOnQuitEndsWithStatusZero_data();
    void pressOnQuitEndsWithStatusZero();

private:
    // Starts the program, waits for its window, and finds its application
    // on the AT-SPI desktop by its process id.
    bool Launch(QString* why);
    TAccessible Frame() const;
    TAccessible Button(const QString& caption) const;
    // Does the button's first action, which must be Press.
    bool Press(const TAccessible& button) const;
    // The ring's pixels, to tell whether the ring has changed.
    TScreenArea Board() const;

    TXSession fX;
    TAccessibilityBus fBus;
    std::unique_ptr<QProcess> fProgram;
    TAccessible fApplication;
    QPoint fOrigin;
};

void TestAtspi::initTestCase()
{
    QString error;
    QVERIFY2(fX.Start(&error), qPrintable(error));
    QVERIFY2(fBus.Start(fX.DisplayName(), &error), qPrintable(error));
    // libatspi finds the accessibility bus through the display and the
    // session bus, as a screen reader started in the session does.
    const QProcessEnvironment environment = fBus.Environment();
    for (const char* name : {"DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"})
        qputenv(name, environment.value(QLatin1String(name)).toLocal8Bit());
    qunsetenv("AT_SPI_BUS_ADDRESS");
    QCOMPARE(atspi_init(), 0);
    // Calls wait for a busy program much longer than libatspi's 0.8 s.
    atspi_set_timeout(30000, 60000);
    QVERIFY(!TAccessible::Desktop().IsNull());
}

void TestAtspi::cleanupTestCase()
{
    fApplication = TAccessible();
    atspi_exit();
    fBus.Stop();
    fX.Stop();
}

void TestAtspi::cleanup()
{
    fApplication = TAccessible();
    if (fProgram && fProgram->state() != QProcess::NotRunning) {
        fProgram->kill();
        fProgram->waitForFinished(10000);
    }
    fProgram.reset();
}

bool TestAtspi::Launch(QString* why)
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
        *why = fProgram->errorString();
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
    fOrigin = QPoint(geometry->Left, geometry->Top);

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

TScreenArea TestAtspi::Board() const
{
    return fX.Grab(fOrigin.x() + Expected::cBoardOrigin.x(), fOrigin.y() + Expected::cBoardOrigin.y(),
                   Expected::cBoardSize, Expected::cBoardSize);
}

void TestAtspi::registersItsWindowByItsCaption()
{
    QString why;
    QVERIFY2(Launch(&why), qPrintable(why));
    QCOMPARE(fApplication.Role(), int(ATSPI_ROLE_APPLICATION));
    const std::vector<TAccessible> windows = fApplication.Children();
    QCOMPARE(windows.size(), std::size_t(1));
    QCOMPARE(windows.front().Name(), cCaption);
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
    const TScreenArea start = Board();
    QVERIFY(Press(button));
    QTRY_COMPARE_WITH_TIMEOUT(button.Name(), Expected::cStopCaption, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!(Board() == start), 30000);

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
        const TScreenArea start = Board();
        QVERIFY(Press(Button(Expected::cStartCaption)));
        QTRY_VERIFY_WITH_TIMEOUT(!(Board() == start), 30000);
    }
    QVERIFY(Press(Button(QLatin1String(Expected::cQuit.Caption))));
    QVERIFY2(fProgram->waitForFinished(30000), "the program did not end");
    QCOMPARE(fProgram->exitStatus(), QProcess::NormalExit);
    QCOMPARE(fProgram->exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestAtspi)
#include "tst_atspi.moc"
