// Frames are found one after the other by their headers: 1152 sample frames
// in MPEG-1 (32 kHz and up), 576 below.
#include "mp3_length.h"

#include "mp3_frame_header.h"

void CMp3Length::Feed(const BYTE* data, DWORD count)
{
    while (count > 0 && !m_bLost) {
        // A frame's body may run past the end of a piece; what is left of it stays in m_nSkip for
        // the next call.
        if (m_nSkip > 0) {
            const DWORD n = count < m_nSkip ? count : m_nSkip;
            m_nSkip -= n;
            data += n;
            count -= n;
            continue;
        }
        while (m_nHave < 4 && count > 0) {
            m_head[m_nHave++] = *data++;
            --count;
        }
        if (m_nHave < 4)
            return;
        SMp3FrameHeader header;
        // A length under 4 would make the subtraction of the header's bytes below wrap round.
        if (!ReadMp3FrameHeader(m_head, &header) || header.nLength < 4) {
            m_bLost = true;
            return;
        }
        if (m_nSamples == 0) {
            m_nRate = header.nRate;
            m_nChannels = header.nChannels;
        }
        m_nSamples += header.nRate >= 32000 ? 1152 : 576;
        // At 128 kbit/s and 44100 Hz without padding a frame has 417 bytes, so 413 are skipped. It
        // is counted by now, even if its body is cut off.
        m_nSkip = header.nLength - 4;
        m_nHave = 0;
    }
}

void CMp3Length::Into(SSoundFacts* facts) const
{
    if (m_nSamples == 0)
        return;
    facts->nSamples = m_nSamples;
    facts->nRate = m_nRate;
    facts->nChannels = m_nChannels;
}
