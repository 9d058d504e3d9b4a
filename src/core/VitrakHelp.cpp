/*
 * Maps topic numbers to page-and-anchor addresses inside a compiled help resource and passes them
 * to a THelpDisplay. The address table is built once from TopicGroups. ShowTopic goes through
 * TopicAddress to ShowAddress, which checks that the help file set by SetHelpFolder exists before
 * it asks the display. ShowStartupHelp sets a flag that TakeStartupShown reads once, and
 * LoadResource keeps one resource file at a time registered under ResourceRoot.
 */
#include "VitrakHelp.h"

#include <QFileInfo>
#include <QResource>

const QString THelp::HelpFileName = QStringLiteral("Vitrak.rcc");
const QString THelp::ResourceRoot = QStringLiteral("/vitrakhelp");

namespace {
// A page without anchors gives one topic; a page with n anchors gives n + 1 topics, the bare page
// first.
struct TopicGroup {
    const char* page;
    std::initializer_list<const char*> anchors;
};

// In topic order: each page, then its anchors.
const TopicGroup TopicGroups[] = {
    {"introduction.htm", {}},
    {"activities.htm",
     {"Add", "Search", "Edit", "Delete", "Clear", "Copy", "Couple", "Decouple", "View", "Find", "Sort", "Print",
      "Quit"}},
    {"courses.htm", {"Add", "Search", "Edit", "Delete", "Clear", "Find", "Sort", "Print"}},
    {"columns.htm", {"Add", "Edit", "Delete", "Change", "Workout", "Choose"}},
    {"workoutprogram.htm", {"Exercise", "Program"}},
    {"personal.htm", {"TDT", "Workout", "Sort", "Print"}},
    {"summary.htm", {"Search", "Sort", "Print"}},
    {"frequency.htm", {"Zoom", "Print"}},
    {"chart.htm", {"Zoom", "Print"}},
    {"calendar.htm", {}},
    {"replay.htm", {"Control", "Course", "Track", "Pause", "Time", "Zoom", "Info"}},
    {"objectives.htm", {"Create", "Edit", "Rename", "Delete", "Monitor"}},
    {"pulse.htm", {"Create", "Edit", "Delete"}},
    {"export.htm", {}},
    {"user.htm", {}},
    {"settings.htm", {"Activity", "Summary", "Personal", "Names"}},
    {"about.htm", {}},
    {"backup.htm", {"Backup", "Restore", "Automatic", "Command"}},
    {"import.htm", {}},
};

const QStringList& Topics()
{
    // Built on the first call and kept for the program's life. For example, index 0 is
    // "introduction.htm", index 1 is "activities.htm#Add" and index 77 is "backup.htm#Backup".
    static const QStringList topics = [] {
        QStringList list;
        for (const TopicGroup& g : TopicGroups) {
            const QString page = QString::fromLatin1(g.page);
            list << page;
            for (const char* anchor : g.anchors)
                list << page + QLatin1Char('#') + QString::fromLatin1(anchor);
        }
        return list;
    }();
    return topics;
}
} // namespace

QString THelp::TopicAddress(int index)
{
    // Both ends are checked before at(), so an index outside the table raises EHelp and never
    // reaches the list.
    if (index < 0 || index >= Topics().size())
        throw EHelp(QStringLiteral("Help 01"));
    return Topics().at(index);
}

void THelp::SetHelpFolder(const QString& folder)
{
    // The folder is not checked here. An empty folder yields "/Vitrak.rcc".
    m_helpFile = folder + QLatin1Char('/') + HelpFileName;
}

void THelp::ShowTopic(int index)
{
    ShowAddress(TopicAddress(index));
}

void THelp::ShowAddress(const QString& address)
{
    // The file is checked on every call, so a file removed after start is reported at the next
    // request.
    if (!QFileInfo(m_helpFile).isFile()) {
        if (m_display)
            m_display->ShowHelpMessage(QStringLiteral("Hjälpfilen finns inte på denna plats: ") + m_helpFile);
        return;
    }
    if (m_display)
        m_display->ShowHelpTopic(m_helpFile, address);
}

void THelp::ShowStartupHelp()
{
    // Records that the startup help was asked for, whether or not a display or file was there.
    m_startupShown = true;
    ShowTopic(0);
}

bool THelp::TakeStartupShown()
{
    // Read-and-clear: this returns true once for each ShowStartupHelp.
    const bool shown = m_startupShown;
    m_startupShown = false;
    return shown;
}

bool THelp::LoadResource(const QString& helpFile)
{
    // One help file at a time lies under the root; a different one replaces it.
    static QString loaded;
    // The path is made absolute so that relative and absolute names of the same file compare
    // equal.
    const QString path = QFileInfo(helpFile).absoluteFilePath();
    if (path == loaded)
        return true;
    if (!loaded.isEmpty())
        QResource::unregisterResource(loaded, ResourceRoot);
    // Cleared before registering, so a failed registration leaves no file recorded and the next
    // call tries again.
    loaded.clear();
    if (!QResource::registerResource(path, ResourceRoot))
        return false;
    loaded = path;
    return true;
}
