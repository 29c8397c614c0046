// SPDX-License-Identifier: MIT
// The tests' own support on inputs known here: what the scripted generator
// and the hand that answers message boxes record. The tests of the program
// compare the program against these records; a record that no longer tells
// one input from another fails here, and not only in whichever test of the
// program happens to lean on it.

#include "test_support.h"

#include "platform/random.h"

#include <QMessageBox>
#include <QWidget>

#include <QMetaEnum>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// An enumerator's name, for a message.
template <typename TEnum>
QString Key(TEnum value)
{
    return QString::fromLatin1(QMetaEnum::fromType<TEnum>().valueToKey(int(value)));
}

} // namespace

Q_DECLARE_METATYPE(std::vector<std::int32_t>)
Q_DECLARE_METATYPE(QMessageBox::StandardButtons)

class TestTestSupport : public QObject {
    Q_OBJECT

private slots:
    void scriptedRandomRecordsEveryRangeAsked_data();
    void scriptedRandomRecordsEveryRangeAsked();
    void handRecordsTheBoxAsItStood_data();
    void handRecordsTheBoxAsItStood();
};

void TestTestSupport::scriptedRandomRecordsEveryRangeAsked_data()
{
    // The ranges asked, in order; and what the script gives.
    QTest::addColumn<std::vector<std::int32_t>>("ranges");
    QTest::addColumn<std::vector<std::int32_t>>("values");
    QTest::newRow("a component's range") << std::vector<std::int32_t>{255} << std::vector<std::int32_t>{254};
    // One past a component's range, and far past it: the record is the
    // range asked, however large.
    QTest::newRow("one past a component's range, then below it")
        << std::vector<std::int32_t>{256, 255, 254} << std::vector<std::int32_t>{1, 2, 3};
    QTest::newRow("the largest range") << std::vector<std::int32_t>{0x7FFFFFFF} << std::vector<std::int32_t>{9};
    QTest::newRow("no range at all") << std::vector<std::int32_t>{0, -1} << std::vector<std::int32_t>{0, 0};
    // Past the script's end every value is 0.
    QTest::newRow("more calls than values") << std::vector<std::int32_t>{255, 1000, 7} << std::vector<std::int32_t>{5};
}

void TestTestSupport::scriptedRandomRecordsEveryRangeAsked()
{
    QFETCH(std::vector<std::int32_t>, ranges);
    QFETCH(std::vector<std::int32_t>, values);
    TScriptedRandom random(values);
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        const std::int32_t given = Random(ranges[i]);
        QVERIFY2(i < random.Ranges.size() && random.Ranges[i] == ranges[i],
                 qPrintable(QStringLiteral("call %1 asked for a range of %2, and the generator recorded %3")
                                .arg(i + 1)
                                .arg(ranges[i])
                                .arg(i < random.Ranges.size() ? QString::number(random.Ranges[i])
                                                              : QStringLiteral("nothing"))));
        const std::int32_t scripted = i < values.size() ? values[i] : 0;
        QVERIFY2(given == scripted,
                 qPrintable(
                     QStringLiteral("call %1 was given %2, not the scripted %3").arg(i + 1).arg(given).arg(scripted)));
    }
    QVERIFY2(random.Ranges.size() == ranges.size(),
             qPrintable(QStringLiteral("%1 calls recorded for %2").arg(random.Ranges.size()).arg(ranges.size())));
}

void TestTestSupport::handRecordsTheBoxAsItStood_data()
{
    QTest::addColumn<Qt::WindowModality>("modality");
    QTest::addColumn<QMessageBox::Icon>("icon");
    QTest::addColumn<QMessageBox::StandardButtons>("buttons");
    QTest::newRow("application-modal, no icon, OK")
        << Qt::ApplicationModal << QMessageBox::NoIcon << QMessageBox::StandardButtons(QMessageBox::Ok);
    QTest::newRow("window-modal, critical, OK")
        << Qt::WindowModal << QMessageBox::Critical << QMessageBox::StandardButtons(QMessageBox::Ok);
    QTest::newRow("application-modal, warning, OK and Cancel")
        << Qt::ApplicationModal << QMessageBox::Warning << (QMessageBox::Ok | QMessageBox::Cancel);
    QTest::newRow("window-modal, information, Cancel alone")
        << Qt::WindowModal << QMessageBox::Information << QMessageBox::StandardButtons(QMessageBox::Cancel);
}

void TestTestSupport::handRecordsTheBoxAsItStood()
{
    QFETCH(Qt::WindowModality, modality);
    QFETCH(QMessageBox::Icon, icon);
    QFETCH(QMessageBox::StandardButtons, buttons);
    QWidget owner;
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    QMessageBox box(icon, QStringLiteral("The title"), QStringLiteral("The text"), buttons, &owner);
    box.setWindowModality(modality);
    TMessageBoxHand hand;
    box.exec();

    QVERIFY2(hand.Seen.size() == 1, qPrintable(QStringLiteral("%1 boxes recorded for one").arg(hand.Seen.size())));
    const TSeenBox& seen = hand.Seen[0];
    QVERIFY2(seen.Modality == modality,
             qPrintable(QStringLiteral("the box was %1, recorded as %2").arg(Key(modality), Key(seen.Modality))));
    QCOMPARE(seen.Title, QStringLiteral("The title"));
    QCOMPARE(seen.Text, QStringLiteral("The text"));
    QVERIFY2(seen.Icon == icon,
             qPrintable(QStringLiteral("the box's icon was %1, recorded as %2").arg(Key(icon), Key(seen.Icon))));
    const int buttonCount = int(box.buttons().size());
    QVERIFY2(
        seen.ButtonCount == buttonCount,
        qPrintable(QStringLiteral("the box had %1 buttons, recorded as %2").arg(buttonCount).arg(seen.ButtonCount)));
    const bool ok = buttons.testFlag(QMessageBox::Ok);
    QVERIFY2(seen.OkButton == ok, ok ? "the box's OK button was not recorded" : "an OK button was recorded for none");
}

KTW305_TEST_MAIN(TestTestSupport)
#include "tst_test_support.moc"
