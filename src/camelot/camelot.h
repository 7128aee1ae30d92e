// camelot.h: Camelot: its menu, the taxman and the tax rate, the royal vault,
// the personal options, the beggar.
#pragma once

// One command of the Camelot menu; returns when it has been carried out (X
// leaves the door; Q runs the taxman and one questing command first).
void camelot_menu();
// The wealth tax on a noble leaving Camelot: assesses the caller and moves the
// tax from his vault, purse, knights and potions to the monarch and Camelot's guards.
void taxman();
// The monarch's setting of the crown's rate (0 to 50) in Camelot's city record.
void set_tax_rate();
// Moves the caller's gold between his purse and his vault at Camelot.
void royal_vault();
// The personal options: expert mode, line length, ANSI (the session follows
// the ANSI flag). Called by the Camelot menu and the questing menu.
void options_menu();
// The beggar at Camelot's gate: alms, the rare map gift, or the kick. Sets
// beggar_shown; ends by clearing the screen.
void beggar();
