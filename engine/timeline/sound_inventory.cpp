// Stream blocks before any head are taken for MP3, as the window takes them.
#include "sound_inventory.h"

#include "mp3_frame_header.h"
#include "mp3_length.h"

#include <cstdint>

namespace {

// The rate and channels of the MP3 frame that the body stands on, if any:
// the format byte can say only 5.5, 11, 22 or 44 kHz.
void TakeMp3Format(CTagBody& body, SSoundFacts* facts)
{
    const BYTE* data;
    SMp3FrameHeader header;
    // When fewer than four bytes are left or they are no frame header, the facts keep the rate and
    // channels the tags gave.
    if (body.Peek(&data, 4) >= 4 && ReadMp3FrameHeader(data, &header)) {
        facts->nRate = header.nRate;
        facts->nChannels = header.nChannels;
    }
}

}  // namespace

void CSoundInventory::StreamHead(DWORD sprite, const SStreamHead& head)
{
    SStream& stream = StreamOf(sprite);
    stream.bHead = true;
    // A later head replaces the earlier one for the blocks that follow, but the stream's entry
    // keeps the format described at its first block.
    stream.head = head;
}

void CSoundInventory::StreamBlock(DWORD sprite, CTagBody& body)
{
    SStream& stream = StreamOf(sprite);
    const SSoundFormat format = StreamBlockFormat(stream.bHead ? &stream.head : nullptr);
    const bool first = stream.nItem == SIZE_MAX;
    if (first) {
        SSoundItem item;
        item.kind = sprite == kTopLevel ? SSoundItem::kStream : SSoundItem::kClip;
        item.nId = sprite == kTopLevel ? -1 : static_cast<long>(sprite);
        item.nOffset = body.Offset();
        item.facts = DescribeSound(format, 0);
        // An index rather than a pointer, since m_items grows between a stream's blocks.
        stream.nItem = m_items.size();
        m_items.push_back(item);
    }
    SSoundFacts& facts = m_items[stream.nItem].facts;
    if (format.nFormat != kSoundMp3) {
        // Such blocks carry no count of their own: ten blocks under a head of 2048 samples a block
        // make 20480.
        facts.nSamples += stream.head.nSamplesPerBlock;
        return;
    }
    BYTE lead[kStreamBlockLead];
    // The count is the first two bytes, so a shorter block adds nothing. Reading the whole lead
    // also brings the body to the first MP3 frame, where TakeMp3Format looks.
    if (body.Read(lead, kStreamBlockLead) >= 2)
        facts.nSamples += LittleWord(lead);
    if (first)
        TakeMp3Format(body, &facts);
}

void CSoundInventory::DefineSound(const SDefineSound& sound, CTagBody& data)
{
    SSoundItem item;
    item.kind = SSoundItem::kEvent;
    item.nId = sound.bComplete ? static_cast<long>(sound.nId) : -1;
    item.nOffset = data.Offset();
    item.facts = DescribeSound(sound.format, 0);
    if (!sound.bComplete)
        item.facts.szFormat = "unknown";
    item.facts.nSamples = sound.nSampleCount;
    if (sound.bComplete && sound.format.nFormat == kSoundMp3) {
        // SeekSamples stand before the frames and must not be fed to the frame count.
        data.Skip(kSoundSeekSamples);
        CMp3Length length;
        data.Drain([&](const BYTE* bytes, DWORD n) {
            length.Feed(bytes, n);
            return true;
        });
        length.Into(&item.facts);
    }
    m_items.push_back(item);
}

void CSoundInventory::Name(const std::map<WORD, std::string>& exportNames)
{
    for (SSoundItem& item : m_items) {
        // Clips' ids are passed over, as only DefineSounds take names here. The test for -1
        // matters: cast to WORD it would be 65535 and could match another character's export.
        const auto name = item.kind == SSoundItem::kEvent && item.nId >= 0
                              ? exportNames.find(static_cast<WORD>(item.nId))
                              : exportNames.end();
        if (name != exportNames.end()) {
            item.bExported = true;
            item.exportName = name->second;
        }
    }
}
