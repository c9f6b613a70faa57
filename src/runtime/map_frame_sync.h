#pragma once
// Hands the map the settings its characters read each frame (gMapFrame) from where they are kept: the
// system state's camera, slide, route and follower settings and the play scene's post-load flag.

// Called before every update of the map and of the player.
void SyncMapFrame();
