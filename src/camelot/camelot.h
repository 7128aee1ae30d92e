// camelot.h: Camelot: its menu, the taxman and the tax rate, the royal vault,
// the personal options, the beggar.
#pragma once

// One command of the Camelot menu; returns when it has been carried out.
void camelot_menu();
// The wealth tax on a noble leaving Camelot.
void taxman();
// The monarch's setting of the tax rate.
void set_tax_rate();
void royal_vault();
// The personal options: expert mode, line length, ANSI.
void options_menu();
// The beggar at Camelot's gate.
void beggar();
