// The edges of a hand in the table scene: a win in the middle of the hand, the end of the hand and
// its result dialog, the next hand, entry and re-entry.

#include "game/Game.h"

void Game::NTF_GameWin(_tagGAME_WIN_MJ_2*) {}
void Game::onDialogDissmiss(int) {}
void Game::ShowHuAnimation(int, int) {}
void Game::RSP_AskNewTable() {}
void Game::OPE_PlayerWin(_tagSYSTEMMSG_WIN*) {}
void Game::selResultCallback(float) {}
void Game::startupKickoffMyGame() {}
