/*
 * The include is needed: its extern declarations give these const pointers external linkage.
 */
#include "model/program_info.h"

const char* const ProgramTitle = "Duzuva v1.1.2";
const char* const ReleaseDate = "24 Mar 1999";
