// Loaded with LD_PRELOAD, makes chosen files fail as a failing disk or a read-only file system
// would, which a test running as root cannot otherwise provoke: reads of one file fail with EIO
// once its first 64 KiB have been read, and another path cannot be written, with EROFS: neither
// opened for writing nor renamed onto, and when it is a folder no new file is made in it. Files
// written directly in a named folder can be made to fail with EIO at their sync or at their
// close, as a failing disk or a lost server reports a write it could not keep, and a named folder
// at its own sync, with EIO or with the error of a system that does not sync folders. A test names
// the paths through vantirel_fault_shim_set, vantirel_fault_shim_fail_writes and
// vantirel_fault_shim_fail_folder_sync, found with dlsym; without the shim those symbols are
// missing.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

enum { kReadable = 64 * 1024 };

enum { kPathSize = 4096 };

static char failingRead[kPathSize];
static char readOnly[kPathSize];
static char syncFails[kPathSize];
static char closeFails[kPathSize];
static char folderSyncFails[kPathSize];
static int folderSyncError;

static void keep(char* into, const char* path) { snprintf(into, kPathSize, "%s", path ? path : ""); }

void vantirel_fault_shim_set(const char* readFailsAfter64KiB, const char* openForWritingFails) {
    keep(failingRead, readFailsAfter64KiB);
    keep(readOnly, openForWritingFails);
}

void vantirel_fault_shim_fail_writes(const char* syncFailsIn, const char* closeFailsIn) {
    keep(syncFails, syncFailsIn);
    keep(closeFails, closeFailsIn);
}

void vantirel_fault_shim_fail_folder_sync(const char* folder, int error) {
    keep(folderSyncFails, folder);
    folderSyncError = error;
}

// The path a descriptor is open on, or an empty text.
static void pathOf(int fd, char target[kPathSize]) {
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, target, kPathSize - 1);
    target[length < 0 ? 0 : length] = '\0';
}

static int opens(int fd, const char* path) {
    char target[kPathSize];
    pathOf(fd, target);
    return strcmp(target, path) == 0;
}

// Whether the path names an item directly in the folder.
static int directlyIn(const char* path, const char* folder) {
    const size_t length = strlen(folder);
    return length > 0 && strncmp(path, folder, length) == 0 && path[length] == '/' &&
           strchr(path + length + 1, '/') == NULL;
}

// Whether the descriptor is open for writing on a file directly in the folder.
static int writesIn(int fd, const char* folder) {
    if (folder[0] == '\0') return 0;
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) return 0;
    char target[kPathSize];
    pathOf(fd, target);
    return directlyIn(target, folder);
}

// The count a read may have, or -1 when the file's readable part is behind it.
static ssize_t allowed(int fd, size_t count) {
    if (failingRead[0] == '\0' || !opens(fd, failingRead)) return (ssize_t)count;
    const off_t at = lseek(fd, 0, SEEK_CUR);
    if (at >= kReadable) return -1;
    return (size_t)(kReadable - at) < count ? (ssize_t)(kReadable - at) : (ssize_t)count;
}

ssize_t read(int fd, void* buffer, size_t count) {
    static ssize_t (*real)(int, void*, size_t);
    if (!real) real = (ssize_t(*)(int, void*, size_t))dlsym(RTLD_NEXT, "read");
    const ssize_t may = allowed(fd, count);
    if (may < 0) {
        errno = EIO;
        return -1;
    }
    return real(fd, buffer, (size_t)may);
}

ssize_t __read_chk(int fd, void* buffer, size_t count, size_t size) {
    (void)size;
    return read(fd, buffer, count);
}

// The path itself (with O_TMPFILE, a folder is opened to make a new file in it), or a new file
// made directly in it.
static int refused(const char* path, int flags) {
    if (readOnly[0] == '\0' || (flags & (O_WRONLY | O_RDWR)) == 0) return 0;
    return strcmp(path, readOnly) == 0 || ((flags & O_CREAT) != 0 && directlyIn(path, readOnly));
}

static mode_t modeArgument(int flags, va_list arguments) {
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(arguments, mode_t) : 0;
}

// Each open call of libc, its real one found on first use.
#define OPEN_SHIM(name, parameters, arguments)                     \
    int name parameters {                                          \
        static __typeof__(name)* real;                             \
        if (!real) real = (__typeof__(name)*)dlsym(RTLD_NEXT, #name); \
        va_list more;                                              \
        va_start(more, flags);                                     \
        const mode_t mode = modeArgument(flags, more);             \
        va_end(more);                                              \
        if (refused(path, flags)) {                                \
            errno = EROFS;                                         \
            return -1;                                             \
        }                                                          \
        return real arguments;                                     \
    }
OPEN_SHIM(open, (const char* path, int flags, ...), (path, flags, mode))
OPEN_SHIM(open64, (const char* path, int flags, ...), (path, flags, mode))
OPEN_SHIM(openat, (int folder, const char* path, int flags, ...), (folder, path, flags, mode))
OPEN_SHIM(openat64, (int folder, const char* path, int flags, ...), (folder, path, flags, mode))

// Each rename call of libc onto the refused path.
#define RENAME_SHIM(name, parameters, target, arguments)            \
    int name parameters {                                           \
        static __typeof__(name)* real;                              \
        if (!real) real = (__typeof__(name)*)dlsym(RTLD_NEXT, #name); \
        if (readOnly[0] != '\0' && strcmp(target, readOnly) == 0) { \
            errno = EROFS;                                          \
            return -1;                                              \
        }                                                           \
        return real arguments;                                      \
    }
RENAME_SHIM(rename, (const char* from, const char* to), to, (from, to))
RENAME_SHIM(renameat, (int fromFolder, const char* from, int toFolder, const char* to), to,
            (fromFolder, from, toFolder, to))
RENAME_SHIM(renameat2, (int fromFolder, const char* from, int toFolder, const char* to, unsigned flags), to,
            (fromFolder, from, toFolder, to, flags))

// Each sync call of libc on a file whose sync fails, or on the folder whose own sync fails.
#define SYNC_SHIM(name)                                             \
    int name(int fd) {                                              \
        static __typeof__(name)* real;                              \
        if (!real) real = (__typeof__(name)*)dlsym(RTLD_NEXT, #name); \
        if (writesIn(fd, syncFails)) {                              \
            errno = EIO;                                            \
            return -1;                                              \
        }                                                           \
        if (folderSyncFails[0] != '\0' && opens(fd, folderSyncFails)) { \
            errno = folderSyncError;                                \
            return -1;                                              \
        }                                                           \
        return real(fd);                                            \
    }
SYNC_SHIM(fsync)
SYNC_SHIM(fdatasync)

// A close that fails still closes, as the system's does.
int close(int fd) {
    static __typeof__(close)* real;
    if (!real) real = (__typeof__(close)*)dlsym(RTLD_NEXT, "close");
    const int fails = writesIn(fd, closeFails);
    const int result = real(fd);
    if (fails && result == 0) {
        errno = EIO;
        return -1;
    }
    return result;
}
