// justice.h: the court of Camelot: the hearing, the monarch's judgment, the
// sentences applied at arrival and the noble's status screens.
#pragma once

// The nobles' hearing at M5, once a call.
void royal_hearing();
// The monarch's court at log-in, when the docket holds cases.
void monarch_court();
// Sentences at arrival, then the status, fiefs and pay screens of a noble.
void arrival_status();
