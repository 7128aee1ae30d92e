// line.h: the caller's line: what the UART and its interrupt did on the PC, for
// each of the ports 1-4 the serial driver opens (line.cpp). The serial driver
// (serial/) calls the platform_line_ functions; the door's start-up asks what
// the ports are named; tests install a scripted line (line_script.h).
#pragma once

#include <cstddef>
#include <string>

// What a wait watches and what it found ready.
constexpr int LINE_READABLE = 0x01;   // the caller's bytes wait to be read
constexpr int LINE_WRITABLE = 0x02;   // the line takes bytes now
constexpr int LINE_GONE     = 0x04;   // found only: a hang-up or a failed line
constexpr int CONSOLE_KEY   = 0x08;   // a key waits on the sysop's keyboard

// The line states reported while a line without modem lines is up: CTS, DSR
// and carrier.
constexpr int LINE_UP = 0xB0;

// What a line backend does; the real one is a serial device, a
// pseudo-terminal, a socket, the door's own standard input and output, or a
// descriptor the BBS lends; tests install a scripted one. Every call names
// the port the line was opened for. Waits count milliseconds of the clock.
struct line_backend {
    // Opens the line at the address; false with nothing left open.
    bool (*open)(int port, const std::string& address);
    // Raw mode and the line settings (UART codes, already checked) on a terminal
    // line; a speed of 0 leaves the speed as the BBS set it. False on failure.
    bool (*set)(int port, unsigned baud, int parity, int data_bits, int stop_bits);
    void (*set_dtr_rts)(int port, bool raised);   // where the device has them
    // The modem lines now (CTS 0x10, DSR 0x20, ring 0x40, carrier 0x80): the
    // device's own, or LINE_UP for a line that has none.
    int  (*modem_lines)(int port);
    // True when the carrier is known only by asking (modem_lines): its drop
    // wakes no wait, so a key wait must look now and then.
    bool (*carrier_asked)(int port);
    // Waits up to ms for one of the watched conditions; answers those found
    // (LINE_GONE whenever the line was watched and has failed).
    int  (*wait)(int port, int watch, int ms);
    // Bytes read into `bytes`; 0 when none wait; -1 when the line has gone.
    long (*read)(int port, unsigned char* bytes, size_t n);
    // Bytes the line took (0 when it takes none now); -1 when it has gone.
    long (*write)(int port, const unsigned char* bytes, size_t n);
    // Gives borrowed descriptors back as they were and closes an owned line;
    // DTR stays raised unless drop_dtr.
    void (*close)(int port, bool drop_dtr);
    // The speed divisor (115200 / baud) and UART line-control value of the
    // terminal at the address, without opening it for use; -1 when it has none.
    int  (*probe)(const std::string& address, unsigned& divisor, unsigned& line_control);
    // True when the open line is a socket: where the raw telnet stream arrives.
    bool (*is_socket)(int port);
    // True when each write to the line costs a system call: the driver then
    // gathers what the door sends and hands it over when the door waits.
    bool (*gathers)(int port);
};

// Installs a line backend; nullptr restores the real one. Called by tests,
// never with a line open.
void platform_line_use(const line_backend* backend);

// What COM1-COM4 mean on this machine: TV2_COM1..TV2_COM4 when set (a device
// path, "stdio", or "fd:N"), else /dev/ttyS0../dev/ttyS3.
std::string platform_line_address(int port);
// True when the sysop names the port's line himself (TV2_COMn is set).
bool platform_line_named(int port);
// True when the raw telnet stream comes on the open line: TV2_TELNET on or off
// says so, auto (also when unset) means on a socket, never on a terminal or a
// serial device.
bool platform_line_telnet(int port);

// Called by the serial driver (serial/) only; each calls the installed backend.
bool platform_line_open(int port, const std::string& address);
bool platform_line_set(int port, unsigned baud, int parity, int data_bits, int stop_bits);
void platform_line_set_dtr_rts(int port, bool raised);
int  platform_line_modem_lines(int port);
bool platform_line_carrier_asked(int port);
int  platform_line_wait(int port, int watch, int ms);
long platform_line_read(int port, unsigned char* bytes, size_t n);
long platform_line_write(int port, const unsigned char* bytes, size_t n);
void platform_line_close(int port, bool drop_dtr);
int  platform_line_probe(const std::string& address, unsigned& divisor, unsigned& line_control);
bool platform_line_is_socket(int port);
bool platform_line_gathers(int port);
