/*
 * Checks that, once TVitrakApplication::InstallSwedishTranslation has run on the application, each
 * standard dialog button is labelled with the expected Swedish text, with one data row per button.
 */
#include "VitrakApplication.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

// Qt's own texts in standard dialogs and buttons are Swedish once the catalog is installed.
class TstTranslation : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void standardButtonsSpeakSwedish_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("text");
        QTest::newRow("cancel") << int(QDialogButtonBox::Cancel) << QStringLiteral("Avbryt");
        QTest::newRow("yes") << int(QDialogButtonBox::Yes) << QStringLiteral("&Ja");
        QTest::newRow("no") << int(QDialogButtonBox::No) << QStringLiteral("&Nej");
    }
    void standardButtonsSpeakSwedish()
    {
        QFETCH(int, button);
        QFETCH(QString, text);
        // The static local installs the catalog only on the first data row, and later rows reuse
        // its result, so a failed install fails every row here.
        static const bool installed = TVitrakApplication::InstallSwedishTranslation(qApp);
        QVERIFY(installed);
        QDialogButtonBox box{QDialogButtonBox::StandardButton(button)};
        // The box is built with just this one button, so button() finds it; the ampersand marking
        // the shortcut key is part of the compared text.
        QCOMPARE(box.button(QDialogButtonBox::StandardButton(button))->text(), text);
    }
};

QTEST_MAIN(TstTranslation)
#include "tst_translation.moc"
