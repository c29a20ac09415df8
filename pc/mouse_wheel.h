// The mouse wheel: the notches the host saw it turn, kept until the program takes them.
#pragma once

// The host saw the wheel turn: notches across (right positive) and down (towards the user).
void mouse_wheel_host_turned(int across, int down);

// Takes the notches turned since the last take.
void mouse_wheel_take(int& across, int& down);

// The host saw the wheel turn with Ctrl held: notches away from the user (a closer look)
// positive.
void mouse_wheel_host_zoomed(int in);

// Takes the notches turned with Ctrl held since the last take.
void mouse_wheel_take_zoom(int& in);

// Forgets notches not taken (a machine powered on afresh).
void mouse_wheel_reset();
