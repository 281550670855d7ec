#pragma once

#include "appstate.h"
#include "mapview.h"

class Prompts;

// Asks "Удалить комнату?" and on Yes takes the selected room off the map:
// hides its items, clears every link and mask bit that points at it, hides
// its corridor pictures and destroys the selection frame. Returns whether a
// room was deleted. The caller ends erase mode whatever the answer.
bool DeleteSelectedRoom(AppState &state, MapView &view, Prompts &prompts);

// Destroys every view object of the current map and the map itself.
void DisposeMap(AppState &state, MapView &view);

// "Очистить карту": asks, and on Yes disposes of the map; returns whether
// it did.
bool ClearMapCommand(AppState &state, MapView &view, Prompts &prompts);
