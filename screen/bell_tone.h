// The bell of code 7, as every backend sounds it: a square tone queued
// behind the bells still sounding, so the game goes on while it sounds.
#pragma once

constexpr int bell_tone_hz = 1000;
constexpr int bell_tone_ms = 250;
// A square wave is loud: this fraction of full scale.
constexpr double bell_level = 6000.0 / 32768;
// A print of many bells does not pile up forever: no more than this many
// seconds of them wait.
constexpr double bell_most_queued_seconds = 2.0;
