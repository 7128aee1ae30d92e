// commerce.h: the kingdom's trade: the black market at the two corners of the
// map, the Knight Shoppe, the Chambers of the Sorceress and the information
// broker. Called by the Camelot menu and the questing menu.
#pragma once

#include <cstdint>

// The black market at A0 and Z9 (questing key B): its menu, one choice, then
// back to the questing menu. Ends the call when the line is gone.
void black_market_menu();

// The Knight Shoppe: hiring and, for nobles, selling knights. Camelot key K
// (black_market false) and the black market's K (true). Changes the caller's
// knights and gold; a sale at Camelot also fills Camelot's guards.
void knight_shop(bool black_market);
// Hiring knights (the monarch's Royal Guards) at 20, 50 or 35 gold apiece.
void hire_knights(bool black_market);
// Selling knights: to the king at Camelot within his limits, or to the shop.
void sell_knights(bool black_market);

// The Chambers of the Sorceress: potions bought at 25 (35 at the black market)
// and sold at 25 by the monarch and by anyone at the black market. Camelot key
// P and the black market's P.
void sorceress(bool black_market);

// The information broker (Camelot key I): a city's report by square or name,
// or where a noble stands and what he carries. Free to the monarch.
void information_broker();

// The knights the king will still buy, from his retinue plus Camelot's guards
// (a 16-bit sum) and the number offered: 0 at 2000 or more, and never past 2150.
uint16_t king_will_buy(uint16_t sum, long offered);
