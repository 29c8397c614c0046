/*
 * Runs one empty test slot, with no application object created.
 */
#include <QtTest>
class TestCanvas : public QObject { Q_OBJECT private slots: void x() {} };
QTEST_APPLESS_MAIN(TestCanvas)
#include "tst_canvas.moc"
