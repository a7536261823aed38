// The output seam: a writer takes 16-bit interleaved PCM at one rate and
// channel count and makes one sound file of it (MP3, WAV or FLAC). Whoever
// renders or decodes sound writes through it and never knows the format.
#pragma once

#include "audio_format.h"
#include "win32_api.h"

#include <memory>
#include <string>

class IPcmWriter {
public:
    virtual ~IPcmWriter() = default;

    // Creates the file (an existing one is truncated) for PCM of this rate
    // and channel count (1 or 2). FALSE when it cannot: GetError says why.
    virtual BOOL Open(const char* path, DWORD rate, int channels) = 0;
    // Interleaved sample frames. false once anything failed; nothing more is
    // written after a failure.
    virtual bool Write(const short* samples, DWORD frames) = 0;
    // Finishes the file (the encoder's last frames, the header's sizes) and
    // closes it. false when that or anything before it failed. What was
    // written stays on disk; the caller decides whether to keep it.
    virtual bool Close() = 0;
    // One sentence on the first failure; empty while none.
    virtual std::string GetError() const = 0;
};

// A closed writer of the format.
std::unique_ptr<IPcmWriter> MakePcmWriter(EAudioFormat format);
