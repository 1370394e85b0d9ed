// The game layer's static objects, built in one fixed order before the game
// runs: the cheat capture, the application `_app`, the background routines,
// the camera parameters, the data manager, the game data, the global hub,
// the player's tool colour, the substitution keys and the camera tweak
// tools. The program calls BuildGameStaticObjects after the console's; no
// constructor here allocates from the heaps or calls the platform.
#pragma once

class EVoksApp;

// Builds the objects on the first call and answers the application.
EVoksApp* BuildGameStaticObjects();

// The application; null before BuildGameStaticObjects.
extern EVoksApp* _app;
