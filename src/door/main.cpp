// main.cpp: the door's entry. Every end of the program is a door_exit thrown
// from deep inside the game; here the line is closed, the terminal put back and
// the status returned.
#include "door/door.h"

#include "platform/platform.h"
#include "serial/serial.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    platform_console_start();
    int status = 0;
    try {
        run_door(argc, argv);
    } catch (const door_exit& e) {
        status = e.status;
    } catch (const std::exception& e) {
        // A fault of the program's own: the caller is not told, the sysop is.
        std::fprintf(stderr, "torvasken: %s\n", e.what());
        status = 2;
    } catch (...) {
        std::fprintf(stderr, "torvasken: unexpected failure\n");
        status = 2;
    }
    serial_close_all();
    platform_console_restore();
    return status;
}
