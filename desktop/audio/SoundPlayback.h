#pragma once
// Short feedback sounds from the program's resources, played without
// blocking. A test installs a sink that records the names instead.

#include <functional>
#include <string>

// The two sounds of the Bluetooth tool.
inline constexpr const char* kSoundBluetoothConfirm = ":/sounds/bluetooth-confirm.wav";
inline constexpr const char* kSoundBluetoothError = ":/sounds/bluetooth-error.wav";

// Starts playing the sound resource name and returns at once.
void play_sound(const std::string& name);
// Replaces the player; an empty function restores Qt's.
void set_sound_sink(std::function<void(const std::string&)> sink);
