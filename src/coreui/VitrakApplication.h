#pragma once

#include <QApplication>

// The program's QApplication. Its notify is the last stop for an exception that a handler did not
// catch: the person sees the message and the program goes on, as a desktop program should.
class TVitrakApplication : public QApplication
{
    Q_OBJECT
public:
    TVitrakApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // Loads Qt's own Swedish texts for standard dialogs and buttons.
    void LoadSwedishTranslation() { InstallSwedishTranslation(this); }
    // The same for any application object; false when no Swedish catalog is installed.
    static bool InstallSwedishTranslation(QCoreApplication* app);

    // A dark palette like the desktops' dark themes, for looking at the program dark on any desktop.
    static QPalette DarkPalette();
};
