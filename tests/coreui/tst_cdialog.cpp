/*
 * Tests the message dialog, busy-cursor bookkeeping and stored window placement. SetModalRunner
 * replaces how ShowMsg runs its modal dialog: the callable receives the dialog and returns its
 * result code, and cleanup clears the runner after each test. KeyAnswer shows the dialog, records
 * its title, size, button captions and geometries, focused text and code line, then presses a
 * single key on whatever has the focus. The placement tests write width, height and position under
 * a settings key, then load them into a widget.
 */
#include "CDialog.h"
#include "CrsrMgt.h"
#include "DefReg.h"
#include "TestSettings.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QScreen>
#include <QTextEdit>
#include <limits>

namespace {
// Answers every modal dialog with a key press on whatever has the focus, and keeps what it saw.
struct KeyAnswer {
    // The key pressed once on the focused widget, such as Escape or Return.
    int key;
    QStringList captions;
    QString focused;
    QString title;
    QList<QRect> geometries;
    QSize size;
    QString code;
    // Returns -1 when the key left the dialog open, otherwise the result the key set.
    int operator()(QDialog& d)
    {
        d.show();
        // Each dialog given to this runner comes from ShowMsg and is used as a TMsgDialog.
        auto& msg = static_cast<TMsgDialog&>(d);
        title = d.windowTitle();
        size = d.size();
        for (QPushButton* b : msg.Buttons()) {
            captions << b->text();
            geometries << b->geometry();
        }
        // With no focused child the key goes to the dialog itself. The "text" property gives a
        // button's caption with its ampersand, e.g. "&Nej".
        QWidget* target = d.focusWidget() ? d.focusWidget() : &d;
        focused = target->property("text").toString();
        // Only internal-error dialogs have a code label here. Caption and label are joined by a
        // space, as in "Felkod: CrsrMgt 03".
        if (msg.CodeLabel())
            code = msg.CodeCaption()->text() + QLatin1Char(' ') + msg.CodeLabel()->text();
        QTest::keyClick(target, Qt::Key(key));
        const int r = d.isVisible() ? -1 : d.result();
        d.hide();
        return r;
    }
};
} // namespace

class TstCDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs after every test function, so no runner carries over to the next one.
    void cleanup() { SetModalRunner({}); }

    // Button sets are given as numbers that the row names spell out. In each row Escape and Enter
    // give the same result, that of the focused last button: 1 for Ok, 7 for Nej, 2 for Avbryt.
    void buttonsFocusAndKeys_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QString>("focused");
        QTest::addColumn<int>("result");
        const QStringList ok{"&Ok"}, yesNo{"&Ja", "&Nej"}, all3{"&Ja", "&Nej", "&Avbryt"};
        QTest::newRow("Ok alone, Escape") << 4 << int(Qt::Key_Escape) << ok << "&Ok" << 1;
        QTest::newRow("Ok alone, Enter") << 4 << int(Qt::Key_Return) << ok << "&Ok" << 1;
        QTest::newRow("Ja Nej, Escape") << 3 << int(Qt::Key_Escape) << yesNo << "&Nej" << 7;
        QTest::newRow("Ja Nej, Enter on the focused Nej") << 3 << int(Qt::Key_Return) << yesNo << "&Nej" << 7;
        QTest::newRow("Ja Nej Avbryt, Escape") << 11 << int(Qt::Key_Escape) << all3 << "&Avbryt" << 2;
        QTest::newRow("Ja Nej Avbryt, Enter") << 11 << int(Qt::Key_Return) << all3 << "&Avbryt" << 2;
    }
    void buttonsFocusAndKeys()
    {
        QFETCH(int, buttons);
        QFETCH(int, key);
        QFETCH(QStringList, captions);
        QFETCH(QString, focused);
        QFETCH(int, result);
        // Every recording field starts empty.
        KeyAnswer answer{key, {}, {}, {}, {}, {}, {}};
        // std::ref lets the test read the fields the runner filled in, not those of a copy.
        SetModalRunner(std::ref(answer));
        QCOMPARE(int(ShowMsg(QStringLiteral("Avsluta Kvistra?"), mkQuestion, buttons)), result);
        QCOMPARE(answer.captions, captions);
        QCOMPARE(answer.focused, focused);
        QCOMPARE(answer.title, QStringLiteral("Fråga"));
    }

    void layoutFollowsTheButtonCount_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QList<int>>("lefts");
        // gap = (343 - 75n) / (n + 1), at least 10; button i at (i + 1) * gap + 75 * i
        QTest::newRow("one button centred") << 4 << QList<int>{134};
        // With one button, (343 - 75) / 2 = 134. With two, (343 - 150) / 3 = 64 in integer
        // division, and the second button sits at 2 * 64 + 75 = 203.
        QTest::newRow("two buttons") << 3 << QList<int>{64, 203};
        // (343 - 225) / 4 = 29, so the lefts are 29, 2 * 29 + 75 = 133 and 3 * 29 + 150 = 237.
        QTest::newRow("three buttons") << 11 << QList<int>{29, 133, 237};
    }
    void layoutFollowsTheButtonCount()
    {
        QFETCH(int, buttons);
        QFETCH(QList<int>, lefts);
        TMsgDialog d(QStringLiteral("x"), mkInfo, buttons, QString());
        QCOMPARE(d.size(), QSize(343, 130));
        QList<int> seen;
        for (QPushButton* b : d.Buttons()) {
            seen << b->x();
            // Buttons sit 36 pixels above the bottom of the 130-pixel dialog, at y 94.
            QCOMPARE(b->y(), 130 - 36);
            QCOMPARE(b->width(), 75);
        }
        QCOMPARE(seen, lefts);
    }

    // Only kind 4, the internal error, shows the code line, and it makes the dialog 155 pixels
    // high instead of 130.
    void kindsShowCaptionAndOnlyInternalErrorsShowTheCode_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("code");
        QTest::newRow("warning") << 0 << "Varning" << 130 << QString();
        QTest::newRow("error") << 1 << "Fel" << 130 << QString();
        QTest::newRow("information") << 2 << "Information" << 130 << QString();
        QTest::newRow("question") << 3 << "Fråga" << 130 << QString();
        QTest::newRow("internal error") << 4 << "Internt fel" << 155 << "Felkod: CrsrMgt 03";
    }
    void kindsShowCaptionAndOnlyInternalErrorsShowTheCode()
    {
        QFETCH(int, kind);
        QFETCH(QString, title);
        QFETCH(int, height);
        QFETCH(QString, code);
        KeyAnswer answer{Qt::Key_Escape, {}, {}, {}, {}, {}, {}};
        SetModalRunner(std::ref(answer));
        // Every kind gets the same message and code, so only the kind decides whether the code is
        // shown.
        QCOMPARE(ShowMsg(QStringLiteral("ID does not exist: x"), kind, mbOk, QStringLiteral("CrsrMgt 03")), quint16(1));
        QCOMPARE(answer.title, title);
        QCOMPARE(answer.size.height(), height);
        QCOMPARE(answer.code, code);
    }

    // Closing the window without any button counts as Cancel, even for a Yes/No question.
    void closingTheWindowAnswersCancel()
    {
        SetModalRunner([](QDialog& d) {
            d.show();
            d.close();
            return d.result();
        });
        QCOMPARE(ShowMsg(QStringLiteral("?"), mkQuestion, mbYesNo), quint16(mrCancel));
    }

    // Registrations are counted per id, so two blocking begins need two ends. EndBusy returns true
    // only when the last registration goes and the override cursor is removed. Any blocking
    // registration shows the wait cursor; background ones alone show the busy cursor.
    void busyRegistrationsNeedOneReleaseEach()
    {
        TCursorManagement cursor;
        cursor.BeginBusy(QStringLiteral("Vitrak"), true);
        cursor.BeginBusy(QStringLiteral("Vitrak"), true);
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        QVERIFY(!cursor.EndBusy(QStringLiteral("Vitrak")));
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        cursor.BeginBusy(QStringLiteral("Bakgrund"), false);
        // This ends the second Vitrak registration, so only the background one is left.
        QVERIFY(!cursor.EndBusy(QStringLiteral("Vitrak")));
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
        QVERIFY(cursor.EndBusy(QStringLiteral("Bakgrund")));
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    }

    // Each misuse shows an internal-error dialog with the given message and code, then throws
    // EAbort.
    void busyMisuseTellsAndAbortsSilently_data()
    {
        QTest::addColumn<int>("misuse");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("code");
        QTest::newRow("blocking id registered again in the background") << 0 << "ID already exist as non-modal: A" << "CrsrMgt 01";
        QTest::newRow("background id registered again as blocking") << 1 << "ID already exists as modal: A" << "CrsrMgt 02";
        QTest::newRow("release of an unknown id") << 2 << "ID does not exist: A" << "CrsrMgt 03";
    }
    void busyMisuseTellsAndAbortsSilently()
    {
        QFETCH(int, misuse);
        QFETCH(QString, message);
        QFETCH(QString, code);
        QString shown;
        QString shownCode;
        // The runner never shows the dialog. It reads the message and code, then answers Ok.
        SetModalRunner([&](QDialog& d) {
            auto& msg = static_cast<TMsgDialog&>(d);
            shown = msg.MessageMemo()->toPlainText();
            shownCode = msg.CodeLabel() ? msg.CodeLabel()->text() : QString();
            return int(mrOk);
        });
        TCursorManagement cursor;
        if (misuse == 0)
            cursor.BeginBusy(QStringLiteral("A"), true);
        if (misuse == 1)
            cursor.BeginBusy(QStringLiteral("A"), false);
        // Misuse 2 releases an id that was never registered. The other misuses register A again
        // with the opposite mode to the first registration.
        QVERIFY_THROWS_EXCEPTION(EAbort, misuse == 2 ? (void)cursor.EndBusy(QStringLiteral("A"))
                                                     : cursor.BeginBusy(QStringLiteral("A"), misuse == 1));
        QCOMPARE(shown, message);
        QCOMPARE(shownCode, code);
        // A failed release leaves no override cursor behind.
        if (misuse == 2)
            QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    }

    void placementThatDoesNotFitTheScreens_data()
    {
        QTest::addColumn<QList<int>>("stored"); // width, height, x, y
        QTest::addColumn<bool>("keepsSize");
        QTest::addColumn<bool>("keepsPosition");
        // The extreme values check sums such as x plus width, which could overflow int.
        const int big = std::numeric_limits<int>::max();
        QTest::newRow("fits") << QList<int>{300, 200, 40, 50} << true << true;
        QTest::newRow("partly off the left edge") << QList<int>{300, 200, -150, 50} << true << true;
        QTest::newRow("16 million pixels") << QList<int>{16000000, 16000000, 40, 50} << false << true;
        QTest::newRow("100,000 pixels") << QList<int>{100000, 100000, 40, 50} << false << true;
        QTest::newRow("100,000 pixels wide only") << QList<int>{100000, 200, 40, 50} << false << true;
        QTest::newRow("negative size") << QList<int>{-300, -200, 40, 50} << false << true;
        QTest::newRow("far to the right") << QList<int>{300, 200, 100000, 50} << true << false;
        QTest::newRow("far above") << QList<int>{300, 200, 40, -100000} << true << false;
        QTest::newRow("title bar above the screen") << QList<int>{300, 200, 40, -10} << true << false;
        QTest::newRow("largest integers") << QList<int>{big, big, big, big} << false << false;
        QTest::newRow("smallest integers") << QList<int>{-big - 1, -big - 1, -big - 1, -big - 1} << false << false;
    }
    // A stored size no screen can show falls back to the design size, and a window whose top edge
    // would lie off every screen is put where it can be seen.
    void placementThatDoesNotFitTheScreens()
    {
        QFETCH(QList<int>, stored);
        QFETCH(bool, keepsSize);
        QFETCH(bool, keepsPosition);
        TestSettings settings;
        // The same key is used by placementAndComboStrings; TestSettings in both tests keeps these
        // writes apart from the real settings.
        const QString key = QStringLiteral("\\Software\\Orvel\\Vitrak\\Settings\\X");
        TDefRegistry reg;
        reg.OpenKey(key, true);
        reg.WriteInteger(QStringLiteral("Width"), stored[0]);
        reg.WriteInteger(QStringLiteral("Height"), stored[1]);
        reg.WriteInteger(QStringLiteral("XPosition"), stored[2]);
        reg.WriteInteger(QStringLiteral("YPosition"), stored[3]);
        QWidget form;
        form.resize(320, 240);
        // The form starts at 320 x 240, which is the size it falls back to when the stored one is
        // refused.
        TDefRegistry::LoadFormPlacement(key, &form);
        QCOMPARE(form.size(), keepsSize ? QSize(stored[0], stored[1]) : QSize(320, 240));
        if (keepsPosition) {
            QCOMPARE(form.pos(), QPoint(stored[2], stored[3]));
        } else {
            const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
            // The top-left corner must lie on the primary screen's available area, and so must a
            // point up to 100 pixels across and 24 down, which is kept inside the form's width.
            QVERIFY2(screen.contains(form.geometry().topLeft()), qPrintable(QStringLiteral("%1,%2").arg(form.x()).arg(form.y())));
            QVERIFY(screen.contains(form.geometry().topLeft() + QPoint(qMin(100, form.width() - 1), 24)));
        }
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Painting the window at the restored size must also succeed.
        form.grab(); // painting a window of the restored size
    }

    // Saving and then loading gives another widget the same size and position, and a null widget
    // throws ERegistry. Combo items are trimmed and the blank one is skipped, so four items give
    // three values; the list read back holds each trimmed text once.
    void placementAndComboStrings()
    {
        TestSettings settings;
        QWidget form;
        form.setGeometry(40, 50, 300, 200);
        TDefRegistry::SaveFormPlacement(QStringLiteral("\\Software\\Orvel\\Vitrak\\Settings\\X"), &form);
        QWidget other;
        other.resize(10, 10);
        TDefRegistry::LoadFormPlacement(QStringLiteral("\\Software\\Orvel\\Vitrak\\Settings\\X"), &other);
        QCOMPARE(other.size(), QSize(300, 200));
        QCOMPARE(other.pos(), form.pos());
        QVERIFY_THROWS_EXCEPTION(ERegistry, TDefRegistry::LoadFormPlacement(QStringLiteral("\\K"), nullptr));

        QComboBox box;
        box.addItems({QStringLiteral("Ur "), QStringLiteral("  "), QStringLiteral(" Ur"), QStringLiteral("Skog")});
        TDefRegistry reg;
        reg.OpenKey(QStringLiteral("\\Software\\Orvel\\Vitrak\\Settings\\MainFind"), true);
        reg.WriteComboStrings(&box);
        QVERIFY(reg.ValueExists(QStringLiteral("2")));
        QVERIFY(!reg.ValueExists(QStringLiteral("3"))); // the blank item is not written
        QComboBox read;
        reg.ReadComboStrings(&read);
        QStringList items;
        for (int i = 0; i < read.count(); ++i)
            items << read.itemText(i);
        QCOMPARE(items, QStringList({QStringLiteral("Ur"), QStringLiteral("Skog")}));
    }
};

QTEST_MAIN(TstCDialog)
#include "tst_cdialog.moc"
