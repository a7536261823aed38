// Nellymoser 4 and 5 are 16 and 8 kHz, G.711 is 8 kHz and Speex 16 kHz
// wideband; all of them are mono. Every other format has the rate and
// channels that its format byte gives.
#include "sound_facts.h"

const char* SoundFormatName(BYTE format)
{
    switch (format) {
    case kSoundPcmNative: return "pcm";
    case kSoundAdpcm: return "adpcm";
    case kSoundMp3: return "mp3";
    case kSoundPcmLittle: return "pcm_le";
    case kSoundNelly16k: return "nellymoser16k";
    case kSoundNelly8k: return "nellymoser8k";
    case kSoundNelly: return "nellymoser";
    case kSoundAlaw: return "alaw";
    case kSoundMulaw: return "mulaw";
    case kSoundSpeex: return "speex";
    default: return "unknown";
    }
}

SSoundFacts DescribeSound(const SSoundFormat& format, unsigned long long samples)
{
    SSoundFacts facts = {SoundFormatName(format.nFormat), format.nRate, format.nChannels, format.nBits, samples};
    switch (format.nFormat) {
    case kSoundNelly16k:
    case kSoundSpeex:
        facts.nRate = 16000;
        facts.nChannels = 1;
        break;
    case kSoundNelly8k:
    case kSoundAlaw:
    case kSoundMulaw:
        facts.nRate = 8000;
        facts.nChannels = 1;
        break;
    case kSoundNelly:
        facts.nChannels = 1;
        break;
    default:
        break;
    }
    return facts;
}
