// SPDX-License-Identifier: MIT
// The main window as a user meets it: its layout, its start, its buttons,
// its timer, its messages, how it ends, and how it bears a failing handler.

#include "test_support.h"

#include "expected.h"
#include "ktw305u1.h"
#include "platform/application.h"
#include "platform/form.h"
#include "platform/graphics_color.h"
#include "platform/message.h"

#include <QAbstractEventDispatcher>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QSignalSpy>
#include <QtCore/private/qobject_p.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// Warnings that Qt prints while the window is built, such as a binding
// whose signal or slot does not exist.
QStringList gWarnings;
QtMessageHandler gPreviousHandler = nullptr;

void RecordWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg || type == QtCriticalMsg)
        gWarnings << text;
    gPreviousHandler(type, context, text);
}

// The objects' names of the buttons, in the order of expected.h.
QStringList ButtonNames()
{
    QStringList names;
    for (const Expected::TButton& button : Expected::cButtons)
        names << button.Name;
    return names;
}

} // namespace

class TestWindow : public QObject {
    Q_OBJECT

private slots:
    void controlsAsLaidOut_data();
    void controlsAsLaidOut();
    void controlsInCreationAndTabOrder();
    void layoutBindsEveryHandlerWithoutWarnings();
    void startUp();
    void createFormStoresTheWindowBeforeItsCreationHandler();
    void createFormRefusesAWindowWithoutLayout();
    void runShowsTheBoardAndQuitEndsIt_data();
    void runShowsTheBoardAndQuitEndsIt();
    void everyButtonActsOnItsClickAlone_data();
    void everyButtonActsOnItsClickAlone();
    void sizeMessageOnlyWhenTheImageKeepsAnotherSize_data();
    void sizeMessageOnlyWhenTheImageKeepsAnotherSize();
    void toggleReadsTheWholeCaption_data();
    void toggleReadsTheWholeCaption();
    void timerTicksOnlyWhileStarted();
    void placeholderShowsItsMessageThenRedraws_data();
    void placeholderShowsItsMessageThenRedraws();
    void keyboardPressesTheFocusedButton_data();
    void keyboardPressesTheFocusedButton();
    void boxIsOwnedByAndCentredOnTheMainWindow_data();
    void boxIsOwnedByAndCentredOnTheMainWindow();
    void ticksGoOnWhileAMessageIsOpen();
    void restoringFromMinimisedDoesNotRedraw();
    void failingTickIsReportedAndTheProgramGoesOn_data();
    void failingTickIsReportedAndTheProgramGoesOn();
};

void TestWindow::controlsAsLaidOut_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::newRow("imgIm") << "imgIm"
                           << QRect(Expected::cBoardOrigin, QSize(Expected::cBoardSize, Expected::cBoardSize))
                           << QString();
    for (const Expected::TButton& button : Expected::cButtons)
        QTest::newRow(button.Name) << button.Name << button.Geometry << button.Caption;
}

void TestWindow::controlsAsLaidOut()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    auto form = CreateMainWindow();
    auto* control = form->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
    QVERIFY(control);
    // imgIm is laid out at 360 x 328 and made 320 x 320 at start.
    QCOMPARE(control->geometry(), geometry);
    QVERIFY(control->isVisibleTo(form.get()));
    QVERIFY(control->isEnabled());
    if (auto* button = qobject_cast<QPushButton*>(control))
        QCOMPARE(button->text(), caption);
}

void TestWindow::controlsInCreationAndTabOrder()
{
    auto form = CreateMainWindow();
    // The board first; the buttons in their order, wherever the timer is.
    QStringList created;
    QStringList buttons;
    for (QObject* child : form->children()) {
        if (child->isWidgetType())
            created << child->objectName();
        if (qobject_cast<QPushButton*>(child))
            buttons << child->objectName();
    }
    QCOMPARE(created.value(0), QString("imgIm"));
    QCOMPARE(buttons, ButtonNames());
    QVERIFY(created.contains("Timer1"));

    QCOMPARE(form->Timer1->Interval(), Expected::cTickPeriod);
    QVERIFY(!form->Timer1->Enabled());
    QVERIFY(!form->Timer1->isVisibleTo(form.get()));
    QCOMPARE(form->size(), Expected::cWindowSize);

    QStringList tabs;
    QWidget* const first = form->findChild<QWidget*>(Expected::cButtons.front().Name);
    QVERIFY(first);
    QWidget* focus = first;
    do {
        if (focus->focusPolicy() & Qt::TabFocus)
            tabs << focus->objectName();
        focus = focus->nextInFocusChain();
    } while (focus != first);
    QCOMPARE(tabs, ButtonNames());
}

void TestWindow::layoutBindsEveryHandlerWithoutWarnings()
{
    gWarnings.clear();
    gPreviousHandler = qInstallMessageHandler(RecordWarnings);
    const auto form = CreateMainWindow();
    qInstallMessageHandler(gPreviousHandler);
    QVERIFY(form);
    QVERIFY2(gWarnings.isEmpty(), qPrintable(gWarnings.join('\n')));

    // What each binding does, and that it does it once, is pinned by the
    // tests of each click and tick below.
}

void TestWindow::startUp()
{
    auto form = CreateMainWindow();
    QCOMPARE(Application->Title(), Expected::cTitle);
    QCOMPARE(form->windowTitle(), Expected::cCaption);
    QCOMPARE(form->pos(), Expected::cWindowPosition);
    QCOMPARE(form->buByTimer->text(), Expected::cStartCaption);
    QVERIFY(!form->Timer1->Enabled());
    // The icon, which the window and its message boxes show, at the sizes
    // the window system asks for; the desktop entry the window belongs to.
    const QList<QSize> iconSizes = form->windowIcon().availableSizes();
    QVERIFY(iconSizes.contains(QSize(16, 16)));
    QVERIFY(iconSizes.contains(QSize(64, 64)));
    QCOMPARE(QGuiApplication::desktopFileName(), QString("ktw305"));

    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QCOMPARE(form->windowHandle()->title(), Expected::cCaption);
    // Where the window system puts a frame, the frame's corner is at (20, 20).
    QCOMPARE(form->frameGeometry().topLeft(), Expected::cWindowPosition);
    QCOMPARE(form->size(), Expected::cWindowSize);
}

namespace {

class TProbeForm : public TForm {
public:
    TProbeForm()
    {
        connect(this, &TForm::created, this, [this] { StoredBeforeCreation = gProbeForm == this; });
    }
    static inline TProbeForm* gProbeForm = nullptr;
    bool StoredBeforeCreation = false;
};

} // namespace

void TestWindow::createFormStoresTheWindowBeforeItsCreationHandler()
{
    TProbeForm::gProbeForm = nullptr;
    Application->CreateForm(TProbeForm::gProbeForm);
    std::unique_ptr<TProbeForm> form(TProbeForm::gProbeForm);
    QVERIFY(form);
    QVERIFY(form->StoredBeforeCreation);
}

void TestWindow::createFormRefusesAWindowWithoutLayout()
{
    TProbeForm* form = nullptr;
    RequireDerivedFormResource = true;
    QVERIFY_THROWS_EXCEPTION(EResNotFound, Application->CreateForm(form));
    RequireDerivedFormResource = false;
    QVERIFY(!form);
}

void TestWindow::runShowsTheBoardAndQuitEndsIt_data()
{
    QTest::addColumn<bool>("timerRunning");
    QTest::addColumn<bool>("byFrame");
    QTest::newRow("Quit, timer stopped") << false << false;
    QTest::newRow("Quit, timer running") << true << false;
    QTest::newRow("closed by frame") << false << true;
    QTest::newRow("closed by frame, timer running") << true << true;
}

void TestWindow::runShowsTheBoardAndQuitEndsIt()
{
    QFETCH(bool, timerRunning);
    QFETCH(bool, byFrame);
    auto form = CreateMainWindow();
    bool boardShownBeforeEnd = false;
    QTimer::singleShot(200, form.get(), [&] {
        const int top = Expected::RingLED(0);
        boardShownBeforeEnd = form->isVisible() && BoardPixel(*form, MiddleOf(top)) == Expected::StartLED(top).Colour;
        if (timerRunning)
            form->buByTimer->click();
        if (byFrame)
            form->close();
        else
            form->buQuit->click();
    });
    // A Quit that did nothing would leave Run waiting; this ends it all the
    // same, with a status the test does not accept. It goes with the window,
    // so that it never ends a later test's event loop.
    QTimer::singleShot(10000, form.get(), [] { Application->exit(99); });
    QCOMPARE(Application->Run(), 0);
    QVERIFY(boardShownBeforeEnd);
}

namespace {

// What a mouse does on a button: presses it and holds it; presses it and
// slides off it before letting go, as a user does to take a press back; or
// presses it and lets go on it.
enum class TGesture : std::uint8_t { Held, SlidOff, Clicked };

// Sees the application asked to end, and lets the request through.
class TQuitWatch : public QObject {
public:
    TQuitWatch() { qApp->installEventFilter(this); }
    ~TQuitWatch() override { qApp->removeEventFilter(this); }
    TQuitWatch(const TQuitWatch&) = delete;
    TQuitWatch& operator=(const TQuitWatch&) = delete;
    bool Asked = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == qApp && event->type() == QEvent::Quit)
            Asked = true;
        return false;
    }
};

// The window's handlers that its bindings call while this lives, by name,
// in order, as Qt calls them. A handler may show nothing at once (one that
// only switches what a later tick does), so a click is seen here, where
// the binding delivers it, and not by what follows.
class THandlerWatch {
public:
    explicit THandlerWatch(const QObject& window)
        : fWindow(window)
        , fPrevious(qt_signal_spy_callback_set.loadRelaxed())
    {
        gWatch = this;
        qt_register_signal_spy_callbacks(&fCallbacks);
    }
    ~THandlerWatch()
    {
        qt_register_signal_spy_callbacks(fPrevious);
        gWatch = nullptr;
    }
    THandlerWatch(const THandlerWatch&) = delete;
    THandlerWatch& operator=(const THandlerWatch&) = delete;

    QStringList Run;

private:
    static void HandlerStarts(QObject* receiver, int method, void** /*arguments*/)
    {
        if (gWatch && receiver == &gWatch->fWindow)
            gWatch->Run << QString::fromLatin1(receiver->metaObject()->method(method).name());
    }

    static inline THandlerWatch* gWatch = nullptr;
    const QObject& fWindow;
    QSignalSpyCallbackSet* fPrevious;
    QSignalSpyCallbackSet fCallbacks{nullptr, HandlerStarts, nullptr, nullptr};
};

} // namespace

Q_DECLARE_METATYPE(TGesture)

void TestWindow::everyButtonActsOnItsClickAlone_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<TGesture>("gesture");
    for (const Expected::TButton& button : Expected::cButtons) {
        const QByteArray name(button.Name);
        QTest::newRow(name + ", pressed and held") << button.Name << TGesture::Held;
        QTest::newRow(name + ", slid off before the release") << button.Name << TGesture::SlidOff;
        QTest::newRow(name + ", clicked") << button.Name << TGesture::Clicked;
    }
}

void TestWindow::everyButtonActsOnItsClickAlone()
{
    QFETCH(QString, button);
    QFETCH(TGesture, gesture);
    auto form = CreateMainWindow();
    auto* pushButton = form->findChild<QPushButton*>(button);
    QVERIFY(pushButton);
    // Each button's handler is named for it.
    const QStringList itsHandler{button + QStringLiteral("Click")};
    // A box that a handler shows is answered; the program's end is let
    // through.
    TMessageBoxHand hand;
    TQuitWatch quit;
    THandlerWatch handlers(*form);
    QStringList onPress;
    QStringList onRelease;
    bool downWhileHeld = false;
    QTimer::singleShot(0, form.get(), [&] {
        // The mouse as the window system reports it, to the button itself.
        const QPoint on = pushButton->rect().center();
        const QPoint off = on + QPoint(0, pushButton->height());
        const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
            const Qt::MouseButton changed = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent event(type, at, pushButton->mapToGlobal(at), changed, held, Qt::NoModifier);
            QApplication::sendEvent(pushButton, &event);
        };
        handlers.Run.clear(); // the window's showing is no part of the gesture
        send(QEvent::MouseButtonPress, on, Qt::LeftButton);
        onPress = std::exchange(handlers.Run, {});
        downWhileHeld = pushButton->isDown();
        if (gesture == TGesture::SlidOff)
            send(QEvent::MouseMove, off, Qt::LeftButton);
        if (gesture != TGesture::Held)
            send(QEvent::MouseButtonRelease, gesture == TGesture::Clicked ? on : off, Qt::NoButton);
        onRelease = std::exchange(handlers.Run, {});
        // A button that did not end the program: its press is let go off
        // it, and the program ended with a status of its own.
        if (gesture == TGesture::Held)
            send(QEvent::MouseButtonRelease, off, Qt::NoButton);
        if (!quit.Asked)
            Application->exit(7);
    });
    QTimer::singleShot(10000, form.get(), [] { Application->exit(99); });
    const int status = Application->Run();
    QVERIFY2(onPress.isEmpty(),
             qPrintable(button + QStringLiteral(" ran %1 on its press, before it was let go").arg(onPress.join(", "))));
    QVERIFY2(downWhileHeld, qPrintable(button + QStringLiteral(" was not down while pressed")));
    if (gesture == TGesture::Clicked)
        QVERIFY2(
            onRelease == itsHandler,
            qPrintable(button
                       + QStringLiteral(" ran [%1] when clicked, not its own handler once").arg(onRelease.join(", "))));
    else
        QVERIFY2(
            onRelease.isEmpty(),
            qPrintable(button
                       + QStringLiteral(" ran %1 on a press that was not let go on it").arg(onRelease.join(", "))));
    QCOMPARE(status, quit.Asked ? 0 : 7);
    QVERIFY(!pushButton->isDown());
}

void TestWindow::sizeMessageOnlyWhenTheImageKeepsAnotherSize_data()
{
    QTest::addColumn<QSize>("largest"); // the largest size imgIm takes
    QTest::addColumn<bool>("message");
    QTest::newRow("320 x 320 taken") << QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX) << false;
    QTest::newRow("width kept") << QSize(300, QWIDGETSIZE_MAX) << true;
    QTest::newRow("height kept") << QSize(QWIDGETSIZE_MAX, 310) << true;
    QTest::newRow("both kept") << QSize(300, 310) << true;
}

void TestWindow::sizeMessageOnlyWhenTheImageKeepsAnotherSize()
{
    QFETCH(QSize, largest);
    QFETCH(bool, message);
    // As at the program's start, before any window has set the title.
    Application->SetTitle(QString());
    TMessageBoxHand hand;
    TKTW305f1 form;
    form.setupUi(&form);
    form.imgIm->setMaximumSize(largest);
    form.FormCreate();
    if (message) {
        QCOMPARE(hand.Seen.size(), std::size_t(1));
        QCOMPARE(hand.Seen[0].Text, Expected::cSizeMessage);
        // The title is set before the size is tested.
        QCOMPARE(hand.Seen[0].Title, Expected::cTitle);
    } else {
        QVERIFY(hand.Seen.empty());
    }
    // Start-up goes on: the drawing area is cleared at the size it took.
    const QSize taken = largest.boundedTo(QSize(Expected::cBoardSize, Expected::cBoardSize));
    QCOMPARE(form.imgIm->Canvas().Width(), taken.width());
    QCOMPARE(form.imgIm->Canvas().Height(), taken.height());
    QCOMPARE(Hex(BoardPixel(form, QPoint(taken.width() - 1, taken.height() - 1))), Hex(Expected::cWhite));
    QCOMPARE(form.windowTitle(), Expected::cCaption);
}

void TestWindow::toggleReadsTheWholeCaption_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("running");
    const QString start = Expected::cStartCaption;
    const QString stop = Expected::cStopCaption;
    QTest::newRow("start caption") << start << stop << true;
    QTest::newRow("stop caption") << stop << start << false;
    QTest::newRow("stop caption in lower case") << stop.toLower() << stop << true;
    QTest::newRow("trailing space") << stop + ' ' << stop << true;
    QTest::newRow("leading space") << ' ' + stop << stop << true;
    QTest::newRow("empty") << "" << stop << true;
    QTest::newRow("other text") << "Timer" << stop << true;
}

void TestWindow::toggleReadsTheWholeCaption()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(bool, running);
    auto form = CreateMainWindow();
    form->buByTimer->setText(before);
    // Whatever the timer did before, the click sets it from the caption.
    form->Timer1->SetEnabled(!running);
    QTest::mouseClick(form->buByTimer, Qt::LeftButton);
    QCOMPARE(form->buByTimer->text(), after);
    QCOMPARE(form->Timer1->Enabled(), running);
}

void TestWindow::timerTicksOnlyWhileStarted()
{
    auto form = ShowMainWindow();
    QVERIFY(form);
    TBoardProbe board(*form);

    form->buByTimer->click();
    QCOMPARE(form->buByTimer->text(), Expected::cStopCaption);
    // The period, as the timer tells it and as the event loop runs it: one
    // timer of the control's, kept to the millisecond.
    QCOMPARE(form->Timer1->Interval(), Expected::cTickPeriod);
    QVERIFY(form->Timer1->Enabled());
    const auto running = QAbstractEventDispatcher::instance()->registeredTimers(form->Timer1);
    QCOMPARE(running.size(), 1);
    QCOMPARE(running.front().interval, Expected::cTickPeriod);
    QCOMPARE(running.front().timerType, Qt::PreciseTimer);
    QTRY_COMPARE_WITH_TIMEOUT(board.WhichLED(), 2, 5000);

    form->buByTimer->click();
    QCOMPARE(form->buByTimer->text(), Expected::cStartCaption);
    const int stoppedAt = board.WhichLED();
    QTest::qWait(4 * Expected::cTickPeriod); // four ticks' time
    QCOMPARE(board.WhichLED(), stoppedAt);

    // Started again, the scheme goes on from where it stopped.
    TScriptedRandom random({7, 8, 9});
    form->buByTimer->click();
    QTRY_VERIFY_WITH_TIMEOUT(board.WhichLED() != stoppedAt, 5000);
    form->buByTimer->click();
    QCOMPARE(Hex(board.Colour(stoppedAt)), Hex(0x090807)); // red 9, green 8, blue 7
}

void TestWindow::placeholderShowsItsMessageThenRedraws_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");
    // QtTest runs a case once without data where its table has no rows.
    if (Expected::cPlaceholders.size() == 0)
        QSKIP("No button is a placeholder.");
    for (const Expected::TPlaceholder& placeholder : Expected::cPlaceholders)
        QTest::newRow(placeholder.Button.Name) << placeholder.Button.Name << placeholder.Message;
}

void TestWindow::placeholderShowsItsMessageThenRedraws()
{
    QFETCH(QString, button);
    QFETCH(QString, message);
    auto form = ShowMainWindow();
    QVERIFY(form);
    TBoardProbe board(*form);

    // A colour stored at the right-hand LED but not drawn, and a pixel of
    // the centre spoiled, must both be put right by the redraw after the
    // box, and not before it closes.
    const std::uint32_t stored = 0x0B1621;
    const int rightLED = Expected::RingLED(Expected::cRingLEDs / 4);
    const QPoint right = MiddleOf(rightLED);
    const QPoint centre = MiddleOf(bLEDIndexMax);
    board.SetColour(rightLED, stored);
    form->imgIm->Canvas().SetPixel(centre.x(), centre.y(), clBlack);
    bool untouchedWhileOpen = false;
    TMessageBoxHand hand;
    hand.whileOpen = [&](QMessageBox&) {
        untouchedWhileOpen = BoardPixel(*form, right) == Expected::StartLED(rightLED).Colour
            && BoardPixel(*form, centre) == Expected::cBlack;
    };

    form->findChild<QPushButton*>(button)->click();

    QCOMPARE(hand.Seen.size(), std::size_t(1));
    const TSeenBox& box = hand.Seen[0];
    QCOMPARE(box.Title, Expected::cTitle);
    QCOMPARE(box.Text, message);
    QCOMPARE(box.Icon, QMessageBox::NoIcon);
    QCOMPARE(box.ButtonCount, 1);
    QVERIFY(box.OkButton);
    QCOMPARE(box.Modality, Qt::ApplicationModal);
    QVERIFY(untouchedWhileOpen);

    QCOMPARE(Hex(BoardPixel(*form, right)), Hex(stored));
    QCOMPARE(Hex(BoardPixel(*form, centre)), Hex(Expected::StartLED(bLEDIndexMax).Colour));
    QTRY_COMPARE(Hex(ShownPixel(*form, right)), Hex(stored));
}

namespace {

// How a key's press arrives: as a press, marked as a repeat (Qt saw no
// release since the key's last press: that release went to a message box
// that had closed on the press), or not at all, only its release.
enum class TPress : std::uint8_t { Pressed, MarkedAsRepeat, None };

} // namespace

Q_DECLARE_METATYPE(TPress)

void TestWindow::keyboardPressesTheFocusedButton_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<TPress>("press");
    QTest::addColumn<int>("repeats"); // while held: the key's repeats, each a release and a press
    QTest::addColumn<int>("clicks");
    const int space = Qt::Key_Space;
    const int enter = Qt::Key_Return;
    const int keypadEnter = Qt::Key_Enter;
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
    QTest::newRow("Space") << space << none << TPress::Pressed << 0 << 1;
    QTest::newRow("Return") << enter << none << TPress::Pressed << 0 << 1;
    QTest::newRow("keypad Enter") << keypadEnter << keypad << TPress::Pressed << 0 << 1;
    QTest::newRow("Space held down") << space << none << TPress::Pressed << 5 << 1;
    QTest::newRow("Return held down") << enter << none << TPress::Pressed << 5 << 1;
    QTest::newRow("keypad Enter held down") << keypadEnter << keypad << TPress::Pressed << 5 << 1;
    QTest::newRow("Return after its release was lost") << enter << none << TPress::MarkedAsRepeat << 0 << 1;
    QTest::newRow("keypad Enter after its release was lost")
        << keypadEnter << keypad << TPress::MarkedAsRepeat << 0 << 1;
    QTest::newRow("Return held down after its release was lost") << enter << none << TPress::MarkedAsRepeat << 5 << 1;
    // As when the press of this Return closed a message box.
    QTest::newRow("Return let go, not pressed") << enter << none << TPress::None << 0 << 0;
    // A shortcut, which is not the button's.
    QTest::newRow("Ctrl+Return") << enter << Qt::KeyboardModifiers(Qt::ControlModifier) << TPress::Pressed << 0 << 0;
    QTest::newRow("Alt+Return") << enter << Qt::KeyboardModifiers(Qt::AltModifier) << TPress::Pressed << 0 << 0;
    QTest::newRow("Shift+Return") << enter << Qt::KeyboardModifiers(Qt::ShiftModifier) << TPress::Pressed << 0 << 0;
    QTest::newRow("Ctrl+keypad Enter") << keypadEnter << (keypad | Qt::ControlModifier) << TPress::Pressed << 0 << 0;
}

void TestWindow::keyboardPressesTheFocusedButton()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(TPress, press);
    QFETCH(int, repeats);
    QFETCH(int, clicks);
    auto form = CreateMainWindow();
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // buByTimer, which every build has, and whose click shows at once.
    QPushButton* const button = form->buByTimer;
    button->setFocus();
    QCOMPARE(QApplication::focusWidget(), button);

    // Key events as the window system delivers them: to the focused button.
    const auto send = [&](QEvent::Type type, bool autoRepeat) {
        QKeyEvent event(type, key, modifiers, key == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\r"),
                        autoRepeat);
        QApplication::sendEvent(button, &event);
    };
    const QSignalSpy clicked(button, &QAbstractButton::clicked);
    if (press != TPress::None)
        send(QEvent::KeyPress, press == TPress::MarkedAsRepeat);
    for (int repeat = 0; repeat < repeats; ++repeat) {
        send(QEvent::KeyRelease, true);
        send(QEvent::KeyPress, true);
    }
    send(QEvent::KeyRelease, false);

    QVERIFY2(clicked.count() == clicks,
             qPrintable(QStringLiteral("%1 clicks where %2 should be: the button was pressed %3")
                            .arg(clicked.count())
                            .arg(clicks)
                            .arg(clicks ? QStringLiteral("too seldom or too often")
                                        : QStringLiteral("by a key that is not its own"))));
    // Its handler went with each click.
    QCOMPARE(form->Timer1->Enabled(), clicks == 1);
    QCOMPARE(button->text(), clicks == 1 ? Expected::cStopCaption : Expected::cStartCaption);
    QVERIFY(!button->isDown());
}

void TestWindow::boxIsOwnedByAndCentredOnTheMainWindow_data()
{
    QTest::addColumn<QString>("shownBy");
    // The screen's edge that the window's middle is moved onto, if any:
    // there the box is kept on the screen, against that edge.
    QTest::addColumn<Qt::Edge>("edge");
    const Qt::Edge inside{};
    QTest::newRow("message") << "message" << inside;
    QTest::newRow("error") << "failing tick" << inside;
    // Wrapped to several lines as the box is shown, which makes it taller
    // and narrower than its text alone would.
    QTest::newRow("long message") << "long message" << inside;
    // A placeholder's box, by the button's name.
    for (const Expected::TPlaceholder& placeholder : Expected::cPlaceholders)
        QTest::newRow(placeholder.Button.Name) << placeholder.Button.Name << inside;
    QTest::newRow("window over the right edge") << "failing tick" << Qt::RightEdge;
    QTest::newRow("window over the left edge") << "failing tick" << Qt::LeftEdge;
    QTest::newRow("window over the bottom edge") << "failing tick" << Qt::BottomEdge;
    QTest::newRow("window over the top edge") << "failing tick" << Qt::TopEdge;
}

void TestWindow::boxIsOwnedByAndCentredOnTheMainWindow()
{
    QFETCH(QString, shownBy);
    QFETCH(Qt::Edge, edge);
    auto form = ShowMainWindow();
    QVERIFY(form);
    // As without a window manager: no window of the program is active.
    // Deprecated since Qt 6.5 for activateWindow(), which cannot leave
    // every window inactive.
    QT_IGNORE_DEPRECATIONS(QApplication::setActiveWindow(nullptr);)
    QVERIFY(!QApplication::activeWindow());
    const QRect available = form->screen()->availableGeometry();
    QPoint middle = form->frameGeometry().center();
    if (edge == Qt::RightEdge)
        middle.setX(available.right());
    else if (edge == Qt::LeftEdge)
        middle.setX(available.left());
    else if (edge == Qt::BottomEdge)
        middle.setY(available.bottom());
    else if (edge == Qt::TopEdge)
        middle.setY(available.top());
    form->move(form->pos() + middle - form->frameGeometry().center());
    QTRY_COMPARE(form->frameGeometry().center(), middle);

    const QWidget* owner = nullptr;
    QRect shown;
    TMessageBoxHand hand;
    hand.whileOpen = [&](QMessageBox& box) {
        owner = box.parentWidget();
        shown = box.frameGeometry();
    };
    if (shownBy == "failing tick") {
        QVERIFY(OpenTickErrorBox(*form, hand));
    } else if (shownBy == "message") {
        ShowMessage(QStringLiteral("The board was drawn again."));
    } else if (shownBy == "long message") {
        ShowMessage(QString("The board could not be drawn, because the drawing area is smaller than it. ").repeated(3));
    } else {
        auto* button = form->findChild<QPushButton*>(shownBy);
        QVERIFY(button);
        button->click();
    }
    QCOMPARE(hand.Seen.size(), std::size_t(1));
    QCOMPARE(owner, form.get());
    // Centred on the window, but where that would take it off the screen,
    // along the edge it would cross.
    const QPoint offset = shown.center() - middle;
    const bool across = edge == Qt::LeftEdge || edge == Qt::RightEdge;
    const bool along = edge == Qt::TopEdge || edge == Qt::BottomEdge;
    QVERIFY2((across || std::abs(offset.x()) <= 1) && (along || std::abs(offset.y()) <= 1),
             qPrintable(QStringLiteral("the box's centre is %1, %2 off the window's").arg(offset.x()).arg(offset.y())));
    const QString where = QStringLiteral("the box at (%1, %2)-(%3, %4) on a screen of (%5, %6)-(%7, %8)")
                              .arg(shown.left())
                              .arg(shown.top())
                              .arg(shown.right())
                              .arg(shown.bottom())
                              .arg(available.left())
                              .arg(available.top())
                              .arg(available.right())
                              .arg(available.bottom());
    QVERIFY2(available.contains(shown), qPrintable(where + QStringLiteral(" is not wholly on it")));
    const int gap = edge == Qt::RightEdge ? available.right() - shown.right()
        : edge == Qt::LeftEdge            ? shown.left() - available.left()
        : edge == Qt::BottomEdge          ? available.bottom() - shown.bottom()
        : edge == Qt::TopEdge             ? shown.top() - available.top()
                                          : 0;
    QVERIFY2(gap == 0, qPrintable(where + QStringLiteral(" stands %1 pixels off the edge it was kept from").arg(gap)));
}

void TestWindow::ticksGoOnWhileAMessageIsOpen()
{
    auto form = ShowMainWindow();
    QVERIFY(form);
    TBoardProbe board(*form);
    form->buByTimer->click();

    int ticksWhileOpen = 0;
    int whichAtOpen = -1;
    TMessageBoxHand hand;
    hand.closeWhen = [&] {
        if (whichAtOpen < 0)
            whichAtOpen = board.WhichLED();
        // Ring places moved on since the box opened, round the ring.
        const int ring = int(Expected::cRingLEDs);
        ticksWhileOpen = (Expected::RingPlace(board.WhichLED()) - Expected::RingPlace(whichAtOpen) + ring) % ring;
        return ticksWhileOpen >= 3;
    };
    QTimer::singleShot(10000, form.get(), [&] { hand.closeWhen = [] { return true; }; });
    // A message as a handler shows one; the error box would not do, as the
    // failing tick stops the animation before it opens.
    ShowMessage(QStringLiteral("The ring goes on behind this message."));
    QCOMPARE(hand.Seen.size(), std::size_t(1));
    QVERIFY2(ticksWhileOpen >= 3, "the ring stood still while the message was open");
    QVERIFY(form->Timer1->Enabled());
}

void TestWindow::restoringFromMinimisedDoesNotRedraw()
{
    auto form = ShowMainWindow();
    QVERIFY(form);
    const QPoint top = MiddleOf(Expected::RingLED(0));
    form->imgIm->Canvas().SetPixel(top.x(), top.y(), clBlack);

    form->showMinimized();
    QTRY_VERIFY(form->isMinimized());
    form->showNormal();
    QTRY_VERIFY(!form->isMinimized() && form->isVisible());
    QCoreApplication::processEvents();
    QCOMPARE(Hex(BoardPixel(*form, top)), Hex(Expected::cBlack));

    // Hidden and shown again, the window is shown anew and redrawn.
    form->hide();
    form->show();
    QCOMPARE(Hex(BoardPixel(*form, top)), Hex(Expected::StartLED(Expected::RingLED(0)).Colour));
}

namespace {

// How a tick fails: at the board's bounds, or in the generator, with a
// standard exception or with something that is none.
enum class TFailure : std::uint8_t { LEDPastTheBoard, StandardException, OtherException };

} // namespace

Q_DECLARE_METATYPE(TFailure)

void TestWindow::failingTickIsReportedAndTheProgramGoesOn_data()
{
    QTest::addColumn<TFailure>("failure");
    QTest::addColumn<bool>("running");     // the tick comes from the running timer, not a direct call
    QTest::addColumn<QString>("reported"); // what the box's first paragraph holds
    const QString pastTheBoard = QString::number(bLEDIndexMax + 1);
    QTest::newRow("LED number past the board") << TFailure::LEDPastTheBoard << false << pastTheBoard;
    QTest::newRow("LED number past the board, animation running") << TFailure::LEDPastTheBoard << true << pastTheBoard;
    QTest::newRow("std::runtime_error") << TFailure::StandardException << false << "the generator failed";
    QTest::newRow("std::runtime_error, animation running")
        << TFailure::StandardException << true << "the generator failed";
    QTest::newRow("not a std::exception") << TFailure::OtherException << false << "Unknown error";
    QTest::newRow("not a std::exception, animation running") << TFailure::OtherException << true << "Unknown error";
}

void TestWindow::failingTickIsReportedAndTheProgramGoesOn()
{
    QFETCH(TFailure, failure);
    QFETCH(bool, running);
    QFETCH(QString, reported);
    auto form = ShowMainWindow();
    QVERIFY(form);
    TBoardProbe board(*form);
    // The failing tick takes the generator's first three values, or fails
    // at the first; the tick after it gets 4, 5 and 6.
    std::function<void()> failFirst;
    if (failure == TFailure::StandardException)
        failFirst = [] { throw std::runtime_error("the generator failed"); };
    else if (failure == TFailure::OtherException)
        failFirst = [] { throw 42; };
    TScriptedRandom random(failure == TFailure::LEDPastTheBoard ? std::vector<std::int32_t>{1, 2, 3, 4, 5, 6}
                                                                : std::vector<std::int32_t>{4, 5, 6},
                           failFirst);
    const int which = failure == TFailure::LEDPastTheBoard ? bLEDIndexMax + 1 : Expected::RingLED(0);
    board.SetWhichLED(which);

    // A tick that failed would fail again at the next tick, so its box
    // would come back after every OK: the animation stops before the box
    // shows.
    bool stoppedWhileOpen = false;
    TMessageBoxHand hand;
    hand.whileOpen = [&](QMessageBox&) {
        stoppedWhileOpen = !form->Timer1->Enabled() && form->buByTimer->text() == Expected::cStartCaption;
    };
    if (running) {
        form->buByTimer->click();
        QTRY_COMPARE_WITH_TIMEOUT(hand.Seen.size(), std::size_t(1), 5000);
    } else {
        form->Timer1Timer();
    }
    QCOMPARE(hand.Seen.size(), std::size_t(1));
    const TSeenBox& box = hand.Seen[0];
    QCOMPARE(box.Title, Expected::cTitle);
    QCOMPARE(box.Icon, QMessageBox::Critical);
    QVERIFY2(box.Text.section("\n\n", 0, 0).contains(reported), qPrintable(box.Text));
    QCOMPARE(box.Text.section("\n\n", 1), Expected::cTickFailedOutcome);
    QVERIFY(stoppedWhileOpen);
    QVERIFY(!form->Timer1->Enabled());
    QCOMPARE(form->buByTimer->text(), Expected::cStartCaption);
    // The tick ended at the failure: nothing advanced, nothing drawn.
    QCOMPARE(board.WhichLED(), which);
    QCOMPARE(Hex(board.Colour(Expected::RingLED(0))), Hex(Expected::StartLED(Expected::RingLED(0)).Colour));

    // No box comes after it, and the window goes on answering and ticking.
    QTest::qWait(5 * Expected::cTickPeriod); // five ticks' time
    QCOMPARE(hand.Seen.size(), std::size_t(1));
    board.SetWhichLED(0);
    form->buByTimer->click();
    QCOMPARE(form->buByTimer->text(), Expected::cStopCaption);
    QTRY_COMPARE_WITH_TIMEOUT(board.WhichLED(), 2, 5000);
    form->buByTimer->click();
    QCOMPARE(Hex(board.Colour(0)), Hex(0x060504)); // red 6, green 5, blue 4
}

KTW305_TEST_MAIN(TestWindow)
#include "tst_window.moc"
