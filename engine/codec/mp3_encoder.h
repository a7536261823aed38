// The MP3 encoder, our seam over LAME: 16-bit PCM in, MP3 frames out,
// either to stand between other MP3 sound in one file (constant bitrate, no
// Xing/Info frame, so that the whole still plays as one stream) or as a
// whole file of its own (variable bitrate, with the LAME/Info frame that
// tells decoders the encoder's delay and padding).
#pragma once

#include "win32_api.h"

#include <memory>

// Takes the MP3 bytes an encoder makes.
class IMp3Sink {
public:
    virtual ~IMp3Sink() = default;
    // false when the bytes cannot be written.
    virtual bool OnMp3(const BYTE* data, DWORD count) = 0;
    // A whole file's finished Info frame, to be written over its first
    // frame, which held its place. false when it cannot be written.
    virtual bool OnInfoFrame(const BYTE* /*data*/, DWORD /*count*/) { return true; }
};

// Where an encoder's MP3 stands.
enum class EMp3Stream {
    kJoinable,   // among other MP3 sound in one file
    kWholeFile,  // alone in its file, which starts with its Info frame
};

class CMp3Encoder {
public:
    CMp3Encoder();
    ~CMp3Encoder();
    CMp3Encoder(const CMp3Encoder&) = delete;
    CMp3Encoder& operator=(const CMp3Encoder&) = delete;

    // PCM of inRate and inChannels (1 or 2) becomes MP3 of outRate and
    // outChannels: LAME resamples and mixes down; mono is doubled here for
    // stereo. outRate must be one of MP3's rates. FALSE when LAME refuses.
    BOOL Open(DWORD inRate, int inChannels, DWORD outRate, int outChannels,
              EMp3Stream stream = EMp3Stream::kJoinable);
    // Interleaved sample frames. false when the sink failed.
    bool Encode(const short* samples, DWORD frames, IMp3Sink& sink);
    // Writes the last frames, then for a whole file the Info frame, and
    // closes the encoder.
    bool Finish(IMp3Sink& sink);
    // Encode and Finish are for an encoder that Open set up: on a closed one
    // they do nothing, and the fuzz build's stand-in stops the run.
    void Close();

    // The constant bitrate in kbit/s chosen for joinable sound of a rate and
    // channel count.
    static int Bitrate(DWORD rate, int channels);
    // The nearest rate MP3 has, at least the given one where it can:
    // 5,512 Hz becomes 11,025 Hz.
    static DWORD Mp3Rate(DWORD rate);

private:
    // What an open encoder keeps: LAME and its buffers, or in the fuzz build
    // a stand-in's counts. Empty while closed.
    struct SState;
    std::unique_ptr<SState> m_state;
};
