/* Preloaded into a gsmod run to kill it in the middle of its work, the way a
 * power cut or a task manager would. Every call that changes a file counts;
 * the call numbered GS_KILL_AT is not made (GS_KILL_HALF unset) or makes half
 * of its write (GS_KILL_HALF=1) before the process dies by SIGKILL. With
 * GS_KILL_AT=0 nothing dies and the number of calls is written to the file
 * named by GS_KILL_COUNT at exit, and on the next line one letter per call:
 * 'w' for a write (whose half a kill can leave), 'o' for any other. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/types.h>
#include <unistd.h>

static long calls;
static long killAt = -1;
static int half;

static void loadPlan(void) {
    if (killAt >= 0) return;
    const char* at = getenv("GS_KILL_AT");
    killAt = at ? atol(at) : 0;
    half = getenv("GS_KILL_HALF") != NULL;
}

static void die(void) { kill(getpid(), SIGKILL); }

/* What each counted call was, for the report: 'w' a write, 'o' any other. */
static char kinds[1 << 16];

/* 1 when this call is the one to cut; the caller makes half of it first. */
static int reachedCall(char kind) {
    loadPlan();
    if (calls < (long)sizeof kinds - 1) kinds[calls] = kind;
    ++calls;
    if (killAt == 0 || calls != killAt) return 0;
    if (!half) die();
    return 1;
}

__attribute__((destructor)) static void report(void) {
    const char* path = getenv("GS_KILL_COUNT");
    if (killAt != 0 || !path) return;
    FILE* f = fopen(path, "w");
    if (f) {
        fprintf(f, "%ld\n%s\n", calls, kinds);
        fclose(f);
    }
}

static int reached(void) { return reachedCall('o'); }
static int reachedWrite(void) { return reachedCall('w'); }

#define REAL(name, type) static __typeof__(&name) real_##name; if (!real_##name) real_##name = (__typeof__(&name))dlsym(RTLD_NEXT, #name)

ssize_t write(int fd, const void* buffer, size_t count) {
    REAL(write, ssize_t (*)(int, const void*, size_t));
    if (fd <= 2) return real_write(fd, buffer, count);
    if (reachedWrite()) {
        real_write(fd, buffer, count / 2);
        die();
    }
    return real_write(fd, buffer, count);
}

ssize_t pwrite64(int fd, const void* buffer, size_t count, off_t offset) {
    REAL(pwrite64, ssize_t (*)(int, const void*, size_t, off_t));
    if (reachedWrite()) {
        real_pwrite64(fd, buffer, count / 2, offset);
        die();
    }
    return real_pwrite64(fd, buffer, count, offset);
}

ssize_t copy_file_range(int in, off_t* inOffset, int out, off_t* outOffset, size_t count, unsigned flags) {
    REAL(copy_file_range, ssize_t (*)(int, off_t*, int, off_t*, size_t, unsigned));
    if (reachedWrite()) {
        real_copy_file_range(in, inOffset, out, outOffset, count / 2, flags);
        die();
    }
    return real_copy_file_range(in, inOffset, out, outOffset, count, flags);
}

int ftruncate(int fd, off_t length) {
    REAL(ftruncate, int (*)(int, off_t));
    if (reached()) die();
    return real_ftruncate(fd, length);
}

int fsync(int fd) {
    REAL(fsync, int (*)(int));
    if (reached()) die();
    return real_fsync(fd);
}

int rename(const char* from, const char* to) {
    REAL(rename, int (*)(const char*, const char*));
    if (reached()) die();
    return real_rename(from, to);
}

int unlink(const char* path) {
    REAL(unlink, int (*)(const char*));
    if (reached()) die();
    return real_unlink(path);
}
