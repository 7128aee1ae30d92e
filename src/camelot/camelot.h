// camelot.h: Camelot: its menu, the taxman and the tax rate, the royal vault,
// the monarch's status screen with the royal wages and abdication.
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
// The monarch's status screen: the crown's forces, wages, abdication.
void royal_status();
// The royal wages for the unpaid days on Camelot's books, from the vault,
// then the purse, then in knights; the books are cleared.
void pay_royal_wages();
// The crown passes to the richest other noble; the caller starts anew.
void abdicate();
