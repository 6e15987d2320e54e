/* Version numbers of Marbelo, read by the resource script (version record)
   and by C++ code. Plain macros only: windres preprocesses this as C. */
#ifndef MARBELO_RESOURCES_VERSION_H
#define MARBELO_RESOURCES_VERSION_H

#define MARBELO_VERSION_MAJOR 1
#define MARBELO_VERSION_MINOR 0
#define MARBELO_VERSION_PATCH 0
#define MARBELO_VERSION_BUILD 3

/* Kept as literals next to the numbers: the resource compiler cannot build
   a string from the numbers itself. */
#define MARBELO_VERSION_TEXT "1.0.0.3"
#define MARBELO_PRODUCT_VERSION_TEXT "1.0"

/* The copyright both version records carry: the years of the history,
   from its first commit to the release's (as LICENSE has them). */
#define MARBELO_COPYRIGHT_TEXT "Copyright (C) 2026 Marbelo developers"

#endif
