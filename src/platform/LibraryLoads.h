#pragma once

#include <string>
#include <vector>

// The embedded engine finds the ICU libraries by asking the dynamic loader for every version it
// knows of in turn (4.0 up to 7.19 on this platform, each under two or three names), and the loader
// looks for each name in every library folder: close to two thousand failed file lookups before
// the one installed version answers, repeated whenever the engine is started in a process. This
// program answers the requests for ICU names that no library folder holds at once, without the
// search; a name that is there goes to the loader as asked, so the engine takes the same library
// it would have found itself. Where no ICU library can be found in the folders at all, every
// request goes to the loader and the engine searches as it always did.
namespace LibraryLoads {

// Makes the answering ready before the engine's first request; called before the client library
// is loaded.
void Prepare();

// Whether file is a name the engine uses for an ICU library ("libicuuc.so.72",
// "libicui18n.so.7_2"): a plain name, no folder.
bool IsIcuName(const char* file);

// Whether a request for file is answered as not found without asking the loader, given the ICU
// library names the library folders hold.
bool RefusedWithoutSearch(const char* file, const std::vector<std::string>& present);

// The ICU library names found in the folders, sorted.
std::vector<std::string> IcuNamesIn(const std::vector<std::string>& folders);

// The folders the loader looks in for a plain name: LD_LIBRARY_PATH, those of /etc/ld.so.conf
// and the system's own, and the folders of every library already loaded (an engine installed in
// a folder of its own brings its libraries there).
std::vector<std::string> LibraryFolders();

// Requests for ICU names answered without a search, and those passed on to the loader that it
// could not load, since the process started.
int RefusedCount();
int FailedCount();

} // namespace LibraryLoads
