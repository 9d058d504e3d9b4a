/*
 * Catches every dlopen of the process and answers requests for ICU library names that no library
 * folder holds with null at once. Every other request goes to the next dlopen, found through
 * RTLD_NEXT. The present ICU names are gathered once, on the first ICU request, from
 * LD_LIBRARY_PATH, /etc/ld.so.conf and its includes, fixed system folders and the folders of
 * loaded objects. They are kept sorted, so each check is a binary search. Two atomic counters
 * record refused requests and passed-on ones that failed.
 */
#include "LibraryLoads.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <fstream>
#include <glob.h>
#include <link.h>
#include <mutex>

namespace {
// Atomic, since dlopen may be called from any thread.
std::atomic<int> g_refused{0};
std::atomic<int> g_failed{0};

bool startsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Trailing slashes are dropped (a lone "/" stays), so "/usr/lib/" and "/usr/lib" count once; empty
// names and repeats are skipped and first-seen order is kept.
void addFolder(std::vector<std::string>& folders, std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end())
        folders.push_back(folder);
}

// The folders of an ld.so.conf file and of the files it includes.
void readLoaderConfig(const std::string& file, std::vector<std::string>& folders, int depth)
{
    // Limits include nesting, so a file that includes itself still ends.
    if (depth > 8)
        return;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos)
            continue;
        line = line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
        if (line.rfind("include", 0) == 0 && line.size() > 7 && (line[7] == ' ' || line[7] == '\t')) {
            std::string pattern = line.substr(line.find_first_not_of(" \t", 7));
            if (pattern.front() != '/')
                pattern = file.substr(0, file.rfind('/') + 1) + pattern;
            glob_t matches{};
            if (glob(pattern.c_str(), 0, nullptr, &matches) == 0)
                for (size_t i = 0; i < matches.gl_pathc; ++i)
                    readLoaderConfig(matches.gl_pathv[i], folders, depth + 1);
            globfree(&matches);
        } else if (line.front() == '/') {
            // Only absolute lines are taken as folders; any other line is ignored.
            addFolder(folders, line);
        }
    }
}

// Called by dl_iterate_phdr once per loaded object; returning 0 lets it go on. Objects with an
// empty or relative name are skipped.
int addLoadedFolder(dl_phdr_info* info, size_t, void* data)
{
    auto& folders = *static_cast<std::vector<std::string>*>(data);
    if (info->dlpi_name && info->dlpi_name[0] == '/') {
        const std::string path = info->dlpi_name;
        const std::string folder = path.substr(0, path.rfind('/'));
        // For /opt/fb/plugins/libEngine.so this adds /opt/fb/plugins and then /opt/fb/lib.
        addFolder(folders, folder);
        // An engine's plugins sit beside the folder of its own libraries.
        addFolder(folders, folder.substr(0, folder.rfind('/')) + "/lib");
    }
    return 0;
}

const std::vector<std::string>& presentIcuNames()
{
    // call_once makes concurrent first requests build the list once; it is never freed, so no
    // static destructor takes it away.
    static std::once_flag once;
    static std::vector<std::string>* names = nullptr;
    std::call_once(once, [] { names = new std::vector<std::string>(LibraryLoads::IcuNamesIn(LibraryLoads::LibraryFolders())); });
    return *names;
}

using DlopenFunction = void* (*)(const char*, int);

DlopenFunction loaderDlopen()
{
    static const auto next = reinterpret_cast<DlopenFunction>(dlsym(RTLD_NEXT, "dlopen"));
    return next;
}
} // namespace

namespace LibraryLoads {

void Prepare()
{
    // Calling it is what brings this file, and with it the exported dlopen, into the program.
    loaderDlopen();
}

bool IsIcuName(const char* file)
{
    // A name with a folder is not searched for by the loader, so it is left alone; the prefix must
    // be followed by a version.
    if (!file || std::strchr(file, '/'))
        return false;
    for (const char* prefix : {"libicuuc.so.", "libicui18n.so."})
        if (startsWith(file, prefix) && file[std::strlen(prefix)] != '\0')
            return true;
    return false;
}

bool RefusedWithoutSearch(const char* file, const std::vector<std::string>& present)
{
    // With no ICU library found anywhere nothing is refused, and the engine searches as before.
    if (!IsIcuName(file) || present.empty())
        return false;
    return !std::binary_search(present.begin(), present.end(), std::string(file));
}

std::vector<std::string> IcuNamesIn(const std::vector<std::string>& folders)
{
    std::vector<std::string> names;
    for (const std::string& folder : folders) {
        DIR* dir = opendir(folder.c_str());
        if (!dir)
            continue;
        while (const dirent* entry = readdir(dir))
            if (IsIcuName(entry->d_name))
                names.emplace_back(entry->d_name);
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::vector<std::string> LibraryFolders()
{
    std::vector<std::string> folders;
    if (const char* path = std::getenv("LD_LIBRARY_PATH")) {
        const std::string list = path;
        size_t start = 0;
        while (start <= list.size()) {
            // Both ":" and ";" separate; "a:b" gives "a" (start 0, end 1), then "b" (start 2, end
            // 3), then start 4 ends the loop.
            const size_t end = std::min(list.find_first_of(":;", start), list.size());
            addFolder(folders, list.substr(start, end - start));
            start = end + 1;
        }
    }
    readLoaderConfig("/etc/ld.so.conf", folders, 0);
    for (const char* system : {"/lib/x86_64-linux-gnu", "/usr/lib/x86_64-linux-gnu", "/lib/aarch64-linux-gnu",
                               "/usr/lib/aarch64-linux-gnu", "/lib64", "/usr/lib64", "/lib", "/usr/lib",
                               "/usr/local/lib"})
        addFolder(folders, system);
    dl_iterate_phdr(addLoadedFolder, &folders);
    return folders;
}

int RefusedCount()
{
    return g_refused.load();
}

int FailedCount()
{
    return g_failed.load();
}

} // namespace LibraryLoads

// Every dlopen of the process comes here first (the program exports this name); all but the
// engine's ICU names go straight on to the system's loader.
extern "C" void* dlopen(const char* file, int mode) noexcept
{
    const DlopenFunction next = loaderDlopen();
    if (!next)
        return nullptr;
    if (!LibraryLoads::IsIcuName(file))
        return next(file, mode);
    // The first ICU request builds the list of present names.
    if (LibraryLoads::RefusedWithoutSearch(file, presentIcuNames())) {
        g_refused.fetch_add(1);
        return nullptr;
    }
    void* handle = next(file, mode);
    if (!handle)
        g_failed.fetch_add(1);
    return handle;
}
