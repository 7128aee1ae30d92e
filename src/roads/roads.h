// roads.h: the roads of the kingdom: the questing menu, the map, marching and
// potions, terrain encounters, scouting, and the caller's personal options,
// which both menus offer.
#pragma once

// The roads' flags for one call; reset_roads_session starts them.
struct roads_state {
    int  desert_streak;          // consecutive moves into desert
    bool questing_from_camelot;  // keep the questing menu while at M5
    bool gauntlet_flung;         // a plains duel was offered on this square
    bool old_man_met;            // the old man comes at most once a session
};
extern roads_state roads_session;
// Starts the roads' flags for a new call.
void reset_roads_session();

// One command away from Camelot; returns when it has been carried out.
// Called by the session loop whenever the Camelot menu is not on screen.
void questing_menu();
// Builds the keys the questing menu accepts on this square into `allowed`
// (lower case, at least 32 bytes); with `show_prompt` prints the expert
// prompt too. Always ends with a line end.
void questing_choices(bool show_prompt, char* allowed);

// The kingdom map of the squares the caller knows; waits for a key.
// Questing key M and the Camelot menu.
void show_map();

// The compass march (questing key T; also the beaten attacker's withdrawal,
// which with no moves left sends him home for the day). Ends in the terrain
// encounter of the square reached.
void march();
// The potion journey (questing key P): one potion for each traveller.
void potion_travel();
// The caller walked off the map's edge from `location`: knights lost, and a
// random square written into `location`, the player's location and his map.
void wander_off_map(char* location);

// Every square entered: the move counted, the map marked, and the square's
// events (dragon, city, knights for hire, terrain, losses, rivals).
// `stayed` is true when the caller chose to remain: no move, no chance events.
void terrain_encounter(bool stayed);
// The old man who points the way to the warlock; once a session.
void meet_old_man();

// A scout sent to a neighbouring square (questing key S).
void scout();
// The scout rode off the map's edge: a knight and a move gone.
void scout_lost();
// The personal options: expert mode, line length, ANSI (the session follows
// the ANSI flag). Called by the Camelot menu and the questing menu.
void options_menu();

// The warlock's test (questing key W on his square, once a day, for a noble
// of more than three good deeds): riddles, an amulet and the maze. A missing
// or short question file stops the program.
void visit_wizard();
