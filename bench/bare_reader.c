/* bare_reader.c: the yardstick for the door's start-up: a plain C program that
   does what the door must do before its first screen (reads the drop file,
   locks the data directory, takes the local time, reads the counties file,
   appends the log line, reads the intro) and then writes the same screen,
   taken from a capture of the door's own, and waits for a key. */
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

static char buf[1 << 16];

/* Reads a whole file into buf; its length, or -1. */
static long slurp(const char* path) {
    int fd = open(path, O_RDONLY);
    if (fd < 0) return -1;
    long n = 0;
    ssize_t got;
    while (n < (long)sizeof buf && (got = read(fd, buf + n, sizeof buf - (size_t)n)) > 0) n += got;
    close(fd);
    return n;
}

int main(void) {
    if (slurp("dorinfo1.def") < 0) return 1;
    int dir = open("tv2/", O_RDONLY | O_DIRECTORY);
    if (dir < 0 || flock(dir, LOCK_EX | LOCK_NB) != 0) return 1;
    time_t now = time(NULL);
    struct tm when;
    localtime_r(&now, &when);
    if (slurp("tv2/counties.tvl") < 0) return 1;
    FILE* log = fopen("sysmsgs.tv2", "a");
    if (log) {
        fprintf(log, "START BENCH played %d/%d/%02d\n", when.tm_mon + 1, when.tm_mday, when.tm_year % 100);
        fclose(log);
    }
    if (slurp("tv2/intro.tvl") < 0) return 1;
    long n = slurp("screen.cap");
    if (n < 0) return 1;
    fwrite(buf, 1, (size_t)n, stdout);
    fflush(stdout);
    char key;
    return read(0, &key, 1) == 1 ? 0 : 1;
}
