// The kinds of sound file the engine writes, and their names.
#pragma once

enum class EAudioFormat { kMp3, kWav, kFlac };

// The file extension with its dot: ".mp3", ".wav", ".flac".
const char* AudioFormatExtension(EAudioFormat format);
// The format named "mp3", "wav" or "flac" (lower case). false for any other.
bool ParseAudioFormat(const char* name, EAudioFormat* format);
