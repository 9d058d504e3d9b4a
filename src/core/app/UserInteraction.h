#pragma once

#include <QString>

// What the application object needs to ask of the person in front of the screen while it opens a
// diary. The window layer answers with real dialogs; tests answer with scripted replies.
class TUserInteraction
{
public:
    virtual ~TUserInteraction() = default;
    // Same kinds, buttons and results as the program's message dialog.
    virtual quint16 ShowMessage(const QString& text, int kind, int buttons, const QString& code = QString()) = 0;
    // A folder that holds fileName, or the empty text when the person cancels.
    virtual QString BrowseForFolder(const QString& title, const QString& fileName) = 0;
    // A progress text for the first status panel.
    virtual void ShowStatus(const QString& text) = 0;

    // The password a database server asks for before it opens a diary.
    struct TPasswordRequest {
        QString UserName; // the server's user, shown
        QString Diary;    // the diary being opened, shown
        bool Again = false;       // the last password given was refused
        bool CanRemember = false; // a secret store can keep the password
    };
    // True with the password and whether to remember it; false when the person cancels. Nothing
    // is asked by default, which ends the opening.
    virtual bool AskPassword(const TPasswordRequest& request, QString& password, bool& remember)
    {
        (void)request;
        password.clear();
        remember = false;
        return false;
    }
};

// Message kinds and buttons as numbers, for code that has no widgets.
namespace MsgKind {
inline constexpr int Warning = 0, Error = 1, Information = 2, Question = 3, Internal = 4;
}
namespace MsgButtons {
inline constexpr int Ok = 4, YesNo = 3, YesNoCancel = 11;
}
