/*
 * Tests the shared helpers that place a lap-time edit and its label in a panel, set the edit's
 * limits, and throw EVitrakError when given no control.
 */
#include "NumericalEdit.h"
#include "VitrakCommon.h"

#include <QLabel>
#include <QTest>

class TstVitrakCommon : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lapEditsLineUpAndRefuseWhatNoLapTimeCanBe()
    {
        QWidget panel;
        auto* edit = new TNumericalEdit(&panel);
        edit->setObjectName(QStringLiteral("numedtLap3"));
        edit->setVisible(true);
        // With width 40 and last argument 2, the edit is placed at x = 2 * (40 + 2) + 4 = 88.
        TVitrakCommon::SetLapTimeEditProperties(edit, 40, 2);
        // The helper hides the edit even though it was visible before the call.
        QVERIFY(edit->isHidden());
        QCOMPARE(edit->x(), 2 * (40 + 2) + 4);
        QCOMPARE(edit->width(), 40);
        QCOMPARE(edit->NumDecimals(), 2);
        QVERIFY(!edit->NegValues());
        // No lap time of zero or below is allowed: the lowest value is 0.01, the highest 999, and
        // any text is cleared.
        QCOMPARE(edit->MinValue(), QStringLiteral("0.01"));
        QCOMPARE(edit->MaxValue(), QStringLiteral("999"));
        QCOMPARE(edit->text(), QString());

        auto* label = new QLabel(QStringLiteral("lblLap3"), &panel);
        TVitrakCommon::SetLapTimeLabelProperties(label, 40, QStringLiteral("3"), 2);
        QVERIFY(label->isHidden());
        // With the same numbers the label sits at x = 2 * (40 + 2) + 22 = 106 and y = 2, and it
        // shows the text passed in.
        QCOMPARE(label->pos(), QPoint(2 * (40 + 2) + 22, 2));
        QCOMPARE(label->text(), QStringLiteral("3"));
    }

    void missingControlsAreProgrammingErrors()
    {
        try {
            // A null control throws EVitrakError with a message naming the helper, rather than
            // being skipped.
            TVitrakCommon::SetLapTimeEditProperties(nullptr, 40, 0);
            QFAIL("accepted a missing edit");
        } catch (const EVitrakError& e) {
            QCOMPARE(e.Message(), QStringLiteral("Control nil in SetLapTimeEditProperties"));
        }
        try {
            TVitrakCommon::SetLapTimeLabelProperties(nullptr, 40, QStringLiteral("1"), 0);
            QFAIL("accepted a missing label");
        } catch (const EVitrakError& e) {
            QCOMPARE(e.Message(), QStringLiteral("Control nil in SetLapTimeLabelProperties"));
        }
    }
};

QTEST_MAIN(TstVitrakCommon)
#include "tst_vitrakcommon.moc"
