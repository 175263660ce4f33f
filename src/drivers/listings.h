// The command-line listings of the supported games.
#pragma once

// Each writes its listing to standard output.
void ListGames();
void ListGamesFull();
void ListGamesHtml();
void ListGameRoms();
