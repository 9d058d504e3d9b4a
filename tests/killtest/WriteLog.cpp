// Loaded into the kill driver with LD_PRELOAD by killpoints.sh: every write the engine makes to
// the diary file, and every line the driver writes to its journal, is appended to a log in the
// order the writes were made (the diary's writes are made one at a time while logging, so the
// order is exact even when several engine threads write). A kill can only land between two
// writes, so the file as a kill would leave it at any moment is the file before the run with a
// prefix of the logged writes laid over it; killpoints.py replays them one by one and checks
// each of those files.
//
// Log record: three little-endian 64-bit words (kind | thread id << 32, file offset, length),
// then the bytes. Kind 0x574c4f47 is a write to the diary, 0x4a524e4c a journal line.
//
//   KVISTRA_WRITELOG_DIARY    the diary's absolute path (as /proc/self/fd shows it)
//   KVISTRA_WRITELOG_JOURNAL  the journal's absolute path
//   KVISTRA_WRITELOG_OUT      the log to append to
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

constexpr std::uint64_t KindDiary = 0x574c4f47;
constexpr std::uint64_t KindJournal = 0x4a524e4c;

using TWrite = ssize_t (*)(int, const void*, size_t);
using TPWrite = ssize_t (*)(int, const void*, size_t, off_t);

pthread_mutex_t g_lock = PTHREAD_MUTEX_INITIALIZER;
int g_log = -1;
TWrite g_write = nullptr;
TPWrite g_pwrite64 = nullptr;

void resolve()
{
    if (!g_write)
        g_write = reinterpret_cast<TWrite>(dlsym(RTLD_NEXT, "write"));
    if (!g_pwrite64)
        g_pwrite64 = reinterpret_cast<TPWrite>(dlsym(RTLD_NEXT, "pwrite64"));
}

bool names(int fd, const char* variable)
{
    const char* wanted = getenv(variable);
    if (!wanted || fd <= 2 || fd == g_log)
        return false;
    char link[64], target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, target, sizeof target - 1);
    if (n <= 0)
        return false;
    target[n] = 0;
    return std::strcmp(target, wanted) == 0;
}

// Called with g_lock held.
void record(std::uint64_t kind, std::uint64_t offset, const void* bytes, size_t length)
{
    if (g_log < 0) {
        const char* out = std::getenv("KVISTRA_WRITELOG_OUT");
        if (out)
            g_log = open(out, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    }
    if (g_log >= 0) {
        const std::uint64_t head[3] = {kind | (std::uint64_t(gettid()) << 32), offset, std::uint64_t(length)};
        g_write(g_log, head, sizeof head);
        g_write(g_log, bytes, length);
    }
}

} // namespace

extern "C" {

ssize_t pwrite64(int fd, const void* bytes, size_t length, off_t offset)
{
    resolve();
    if (!names(fd, "KVISTRA_WRITELOG_DIARY"))
        return g_pwrite64(fd, bytes, length, offset);
    pthread_mutex_lock(&g_lock);
    const ssize_t written = g_pwrite64(fd, bytes, length, offset);
    // Only whole writes are logged: a short one is the engine's error, not a kill point.
    if (written == ssize_t(length))
        record(KindDiary, std::uint64_t(offset), bytes, length);
    pthread_mutex_unlock(&g_lock);
    return written;
}

ssize_t pwrite(int fd, const void* bytes, size_t length, off_t offset)
{
    return pwrite64(fd, bytes, length, offset);
}

ssize_t write(int fd, const void* bytes, size_t length)
{
    resolve();
    // The journal line goes to the log first: what the driver announces precedes its writes.
    if (names(fd, "KVISTRA_WRITELOG_JOURNAL")) {
        pthread_mutex_lock(&g_lock);
        record(KindJournal, 0, bytes, length);
        pthread_mutex_unlock(&g_lock);
    }
    return g_write(fd, bytes, length);
}

} // extern "C"
