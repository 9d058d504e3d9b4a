#pragma once

#include "VitrakExceptions.h"

#include <QString>

KV_EXCEPTION(EHelp, EVitrakError)

// Where the help is shown. The window layer gives one; code without widgets leaves it unset.
class THelpDisplay
{
public:
    virtual ~THelpDisplay() = default;
    // Opens the page and anchor of a topic inside the compiled help file, without blocking.
    virtual void ShowHelpTopic(const QString& helpFile, const QString& address) = 0;
    virtual void ShowHelpMessage(const QString& text) = 0;
};

// The program's help: a compiled resource file "Vitrak.rcc" of Swedish HTML pages in the program
// folder, opened by topic number.
class THelp
{
public:
    static constexpr int TopicCount = 82;
    // The backup page's topics: saving, restoring.
    static constexpr int BackupTopic = 77;
    static constexpr int RestoreTopic = 78;
    // The import page.
    static constexpr int ImportTopic = 81;
    static const QString HelpFileName;
    // The resource path under which the pages lie once the file is loaded.
    static const QString ResourceRoot;

    // The page, and after "#" the anchor, of a topic; an index outside 0..75 raises EHelp.
    static QString TopicAddress(int index);

    QString HelpFile() const { return m_helpFile; }
    void SetHelpFolder(const QString& folder);

    void SetDisplay(THelpDisplay* display) { m_display = display; }
    THelpDisplay* Display() const { return m_display; }

    // Without a display only the missing file is reported (to nobody); nothing else happens.
    void ShowTopic(int index);
    // A page (and "#" anchor) of the help file that the numbered topics do not name, such as the
    // printing page the print windows open.
    void ShowAddress(const QString& address);
    void ShowStartupHelp();
    bool TakeStartupShown();

    // Loads the help file's pages under ResourceRoot; false when the file is missing or unreadable.
    // Loading is done once per file; the pages stay until the program ends.
    static bool LoadResource(const QString& helpFile);

private:
    QString m_helpFile;
    bool m_startupShown = false;
    THelpDisplay* m_display = nullptr;
};
