// The decoder of one sound on its way into a CSoundFile, or to a PCM sink
// (the mixer's voices decode through it): its bytes are cut into packets of
// whole codec frames and decoded; for an MP3 file the PCM is
// encoded to MP3 at the file's rate and channels (or its own when the file
// has no MP3 yet), for a WAV or FLAC file it is written as it is. MP3 sound
// comes here only for WAV and FLAC. A stream's blocks go through one source
// as one continuous sound. A source may hand its PCM to a sink instead of a
// file.
#pragma once

#include "mp3_encoder.h"
#include "sound_decoder.h"
#include "sound_facts.h"
#include "sound_file.h"
#include "tag_walk.h"

#include <memory>

class CSoundSource final : private IPcmSink {
public:
    explicit CSoundSource(CSoundFile& file);
    // Decoded PCM goes to pcm as it comes, at the decoder's rate and
    // channels; each stream block's whole packets are decoded at its end.
    explicit CSoundSource(IPcmSink& pcm);
    ~CSoundSource() override;
    CSoundSource(const CSoundSource&) = delete;
    CSoundSource& operator=(const CSoundSource&) = delete;

    // Starts a sound of this format, whose first skipFrames sample frames
    // are dropped (an MP3 event sound's SeekSamples). FALSE when it cannot
    // be decoded: its bytes are then taken and dropped.
    BOOL Start(const SSoundFormat& format, DWORD skipFrames = 0);
    // The sound's next bytes. false when writing the file failed.
    bool Feed(const BYTE* data, DWORD count);
    // All that is left of a tag body.
    bool Feed(CTagBody& body);
    // The end of one stream block: ADPCM starts afresh in the next one.
    bool EndBlock();
    // Decodes what is left, writes the encoder's last frames and ends the
    // sound. false when writing failed.
    bool Finish();
    // Sample frames decoded so far, at the decoder's rate.
    unsigned long long Frames() const { return m_nFrames; }
    DWORD Rate() const { return m_decoder.Rate(); }
    int Channels() const { return m_decoder.Channels(); }

private:
    // Exactly one of file and pcm.
    CSoundSource(CSoundFile* file, IPcmSink* pcm);

    bool OnPcm(const short* samples, DWORD frames) override;
    // Decodes the whole packets at the front of the buffer; at the end of a
    // block or sound (final) also what is left.
    bool Process(bool final);
    bool ProcessAdpcm(bool final);
    bool ProcessSpeex(bool final);
    bool ProcessMp3(bool final);

    CSoundFile* m_pFile;  // or m_pPcm
    IPcmSink* m_pPcm;
    CSoundDecoder m_decoder;
    CMp3Encoder m_encoder;
    bool m_bStarted;
    bool m_bDecodable;
    bool m_bEncoderOpen;
    bool m_bFailed;
    SSoundFormat m_format;
    DWORD m_nUnit;  // bytes of one packet unit of the fixed-size formats
    std::unique_ptr<BYTE[]> m_buffer;
    DWORD m_nCapacity;  // of the buffer, for this sound's format
    DWORD m_nUsed;
    std::unique_ptr<BYTE[]> m_packet;  // ADPCM blocks realigned behind their code size
    unsigned m_nAdpcmBits;  // bits a sample; 0 until the 2-bit code size is read
    DWORD m_nAdpcmBit;      // where in the buffer the next ADPCM block starts
    unsigned long long m_nFrames;
    DWORD m_nSkip;  // sample frames still to drop
    bool m_bMp3Open;  // MP3: the decoder set up from the first frame's header
};
