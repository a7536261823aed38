// The writer of each format.
#include "pcm_writer.h"

#include "flac_writer.h"
#include "mp3_writer.h"
#include "wav_writer.h"

std::unique_ptr<IPcmWriter> MakePcmWriter(EAudioFormat format)
{
    switch (format) {
    case EAudioFormat::kWav:
        return std::make_unique<CWavWriter>();
    case EAudioFormat::kFlac:
        return std::make_unique<CFlacWriter>();
    case EAudioFormat::kMp3:
        break;
    }
    // Reached by kMp3 and by a value matching no case, so callers such as CPcmFile::Create can use
    // the result without a null check.
    return std::make_unique<CMp3Writer>();
}
