// serial_stub.cpp: the driver's place-holder until the line backends exist:
// no port can be opened, so a remote call is refused at start.
#include "serial/serial.h"

#include "platform/platform.h"

int serial_open(int, unsigned, int, int, int, unsigned, unsigned, bool) { return -1; }
int serial_set_line(int, unsigned, int, int, int) { return -1; }
int serial_set_flow(int, bool) { return -1; }
int serial_close(int, bool) { return -1; }
void serial_close_all() {}
int serial_send(int, int) { return -1; }
int serial_tx_count(int) { return -1; }
int serial_rx_count(int) { return -1; }
int serial_read(int) { return -1; }
int serial_peek(int) { return -1; }
int serial_flush_rx(int) { return -1; }
int serial_flush_tx(int) { return -1; }
int serial_modem_status(int) { return -1; }
int serial_wait_for(int, int) { return -1; }
int serial_discard(int, int) { return -1; }
int serial_take_paused(int) { return -1; }
int serial_take_xoff_sent(int) { return -1; }
int serial_set_port(int, unsigned, unsigned, unsigned) { return -1; }
int serial_probe(int, unsigned&, unsigned&) { return -1; }
void serial_wait(int, int ms) { platform_console_wait_key(ms); }
